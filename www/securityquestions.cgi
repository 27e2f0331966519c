<!--@head-->
<!--@notice title=$router_password_recovery text=$recover_questions_intro-->
<form method="post" action="/recover.cgi?/securityquestions.cgi" class="recovery-form">
<input type="hidden" name="submit_flag" value="security_question">
<p class="recovery-question"><label for="answer1" id="question1"></label></p>
<p><input type="text" name="answer1" id="answer1" maxlength="64" autocomplete="off"></p>
<p class="recovery-question"><label for="answer2" id="question2"></label></p>
<p><input type="text" name="answer2" id="answer2" maxlength="64" autocomplete="off"></p>
<div class="notice-actions">
<a class="button button-secondary" href="unauth.cgi">$cancel_mark</a>
<input type="submit" class="button-primary" value="$continue_mark">
</div>
</form>
<!--@end-->
<style>
.recovery-form { text-align: left; }
.recovery-form input[type=text] { width: 100%; }
.recovery-question { margin: 14px 0 4px; font-weight: 500; }
</style>
<script type="text/javascript">
// Only the question numbers reach this page, never the answers; after a
// wrong answer the fields start empty.
var question1 = "<% cfg_sed("PWD_question1") %>";
var question2 = "<% cfg_sed("PWD_question2") %>";
var answer_again = "<% cfg_get("enter_answer_again") %>";<% cfg_set("enter_answer_again", "0") %><% commit() %>
var QUESTIONS1 = ["$pwd_question1_1", "$pwd_question1_2", "$pwd_question1_3", "$pwd_question1_4",
                  "$pwd_question1_5", "$pwd_question1_6", "$pwd_question1_7", "$pwd_question1_8",
                  "$pwd_question1_9"];
var QUESTIONS2 = ["$pwd_question2_1", "$pwd_question2_2", "$pwd_question2_3", "$pwd_question2_4",
                  "$pwd_question2_5", "$pwd_question2_6", "$pwd_question2_7", "$pwd_question2_8"];

document.getElementById("question1").textContent = QUESTIONS1[parseInt(question1, 10) - 1] || "";
document.getElementById("question2").textContent = QUESTIONS2[parseInt(question2, 10) - 1] || "";
document.getElementById("answer1").value = "";
document.getElementById("answer2").value = "";
if (answer_again === "1") {
  window.addEventListener("load", function () { alert("$answers_not_match"); });
}
document.getElementById("answer1").focus();
</script>
<!--@foot-->
