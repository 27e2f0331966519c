// Shared script of the management pages. The router sends this file as it
// is (no language words are replaced here): every text a user reads comes
// from the page. It defines the hooks that markup written by the router
// calls, and small helpers for the pages' forms.

/* ---- Pages and frames ---- */

// The page each menu entry opens in the content frame, by the ids that the
// router's own menu markup passes. Ids whose page this firmware does not
// ship yet are missing on purpose: their buttons do nothing rather than
// open a page that does not exist.
var PAGE_OF = {
  home: "BAS_basic.htm", basic_home: "basic_wait.htm",
  internet: "BAS_ether.htm", no_internet: "BAS_ether.htm", ether: "BAS_ether.htm", wan: "WAN_wan.htm",
  "static": "STR_routes.htm", forwarding_triggering: "FW_forward.htm", vlan: "VLAN_iptv.htm",
  block_site: "BKS_keyword.htm", block_services: "BKS_service.htm", ipmac: "LAN_lan.htm",
  language: "LANG_language.htm",
  wireless: "WLG_wireless.htm", guest: "WLG_guest.htm", wladv: "WLG_adv.htm", adv_wps: "WLG_wps.htm",
  stowline: "USB_basic.htm", usb_adv: "USB_basic.htm", usb_set: "USB_advanced.htm", media: "USB_media.htm"
};

// The content frame, or this window when the page is shown on its own.
function content_window() {
  try {
    var shell = window.top;
    if (shell && shell.frames && shell.frames.formframe) return shell.frames.formframe;
  } catch (e) {}
  return window;
}

// A page inside the content frame asking for a shell ("index.htm") means
// that shell's home page, not a second shell inside the frame.
function open_page(page) {
  if (!page) return;
  if (/^\/?(adv_)?index\.htm$/.test(page) && window.top !== window) {
    page = window.top.location.pathname.indexOf("adv_index.htm") >= 0 ? PAGE_OF.home : PAGE_OF.basic_home;
  }
  if (window.top && window.top.shell_open) {
    window.top.shell_open(page);
  } else {
    content_window().location.href = page;
  }
}

function click_action(id) {
  open_page(PAGE_OF[id]);
}

function click_adv_action(id) {
  if (id === "adv_setup_wizard") {
    window.top.location.href = PAGE_OF[id];
    return;
  }
  open_page(PAGE_OF[id]);
}

function open_or_close_sub(name) {
  var sub = document.getElementById(name + "_sub");
  if (sub) sub.style.display = sub.style.display === "none" ? "" : "none";
}

function click_status() {
  window.open("RST_conn_status.htm", "conn_status",
              "width=640,height=560,resizable=yes,scrollbars=yes");
}

// Mode boxes: the page decides what a choice means.
function select_type(n) {
  if (typeof on_select_type === "function") on_select_type(n);
}

// Enter in a text field applies through the page's own check, never by the
// browser's implicit submission.
function KeyDown(event) {
  var e = event || window.event;
  if (!e || e.keyCode !== 13) return true;
  var t = e.target || e.srcElement;
  if (t && t.tagName === "INPUT" && typeof on_enter === "function") {
    on_enter();
    if (e.preventDefault) e.preventDefault();
    return false;
  }
  return true;
}

// Key filter of text fields: "num" lets digits through, "ssid" any printable
// character.
function getkey(kind, event) {
  var e = event || window.event;
  var code = e.charCode !== undefined ? e.charCode : e.keyCode;
  if (!code || code < 32) return true;
  if (kind === "num") return code >= 48 && code <= 57;
  if (kind === "ssid") return code >= 32 && code <= 126;
  return true;
}

/* ---- The shells (index.htm, adv_index.htm) ---- */

// Marks the menu entry of the page the content frame shows and keeps the
// page in the shell's address ("adv_index.htm#FW_forward.htm"), so that a
// reload, a bookmark or a link opens it again. The frame's pages call it
// when they load; entries name their pages in data-page (separated by
// blanks when an entry covers several).
function shell_shown(page) {
  var links = document.querySelectorAll("[data-page]");
  for (var i = 0; i < links.length; i++) {
    var on = (" " + links[i].getAttribute("data-page") + " ").indexOf(" " + page + " ") >= 0;
    links[i].className = links[i].className.replace(/ ?active/g, "") + (on ? " active" : "");
  }
  shell_page = page;
  if (window.history && window.history.replaceState && window.location.hash !== "#" + page) {
    try { window.history.replaceState(null, "", window.location.pathname + "#" + page); } catch (e) {}
  }
  var bar = document.getElementById("refused_bar");
  if (bar) bar.hidden = true;
  shell_busy(false);
  shell_close_menu();
}

var shell_page = "";

function shell_open(page) {
  var frame = document.getElementById("formframe");
  if (frame) frame.src = page;
  shell_close_menu();
}

// The page named in the shell's address, if it is one of ours.
function shell_address_page() {
  var hash = decodeURIComponent(window.location.hash.substring(1));
  return /^[A-Za-z0-9_]+\.html?$/.test(hash) ? hash : "";
}

// While the router restarts after a form, the menu waits.
function shell_busy(on) {
  document.body.className = document.body.className.replace(/ ?shell-busy/g, "") + (on ? " shell-busy" : "");
}

// The restart page takes the whole window.
function shell_takeover() {
  document.body.className += " shell-takeover";
}

// The router refused a post of the frame's page: its answer stays in the
// frame, and a bar above it leads back to the page.
function shell_refused(page, status) {
  sessionStorage.removeItem("orvik.saved");
  shell_busy(false);
  var bar = document.getElementById("refused_bar");
  if (!bar) return;
  bar.setAttribute("data-page", page || shell_page);
  bar.setAttribute("data-status", String(status));
  bar.hidden = false;
}

function shell_back() {
  var bar = document.getElementById("refused_bar");
  bar.hidden = true;
  shell_open(bar.getAttribute("data-page") || shell_page || PAGE_OF.home);
}

// Every page the frame loads: the HTTP status of its answer tells whether
// the router refused a form posted into it.
function shell_frame_loaded() {
  var frame = document.getElementById("formframe");
  var status = 0;
  try {
    var entry = frame.contentWindow.performance.getEntriesByType("navigation")[0];
    status = entry && entry.responseStatus ? entry.responseStatus : 0;
  } catch (e) {}
  if (status >= 400) shell_refused(shell_page, status);
}

function shell_start() {
  var frame = document.getElementById("formframe");
  if (!frame) return;
  frame.addEventListener("load", shell_frame_loaded);
  var page = shell_address_page();
  if (page) frame.src = page;
  // A link or the browser's Back to another page of the same shell.
  window.addEventListener("hashchange", function () {
    var wanted = shell_address_page();
    if (wanted && wanted !== shell_page) shell_open(wanted);
  });
  // Back from switching the user, in the shell the switch started from.
  var back = sessionStorage.getItem("orvik.shell");
  sessionStorage.removeItem("orvik.shell");
  if (back && window.location.pathname.replace(/^.*\//, "") !== back.split("#")[0]) window.location.replace(back);
}

// "Switch user" leads back into the shell it started from.
function shell_switch_user() {
  sessionStorage.setItem("orvik.shell", window.location.pathname.replace(/^.*\//, "") + window.location.hash);
  return true;
}

// The side menu is a drawer on narrow screens.
function shell_toggle_menu() {
  var open = / ?menu-open/.test(document.body.className);
  shell_close_menu();
  if (!open) document.body.className += " menu-open";
}

function shell_close_menu() {
  document.body.className = document.body.className.replace(/ ?menu-open/g, "");
}

/* ---- Waiting overlay and help pane ---- */

function please_wait(flag) {
  var w = document.getElementById("pls_wait");
  if (!w && flag && document.body) {
    w = document.createElement("div");
    w.id = "pls_wait";
    w.innerHTML = '<div class="spinner"></div>';
    document.body.appendChild(w);
  }
  if (w) w.className = flag ? "shown" : "";
}

function loadhelp(name) {
  var frame = document.getElementById("helpframe");
  if (frame && name) frame.src = "/help/" + name + "_help.html";
}

// Opens the help pane at the section written for this page (the page
// frame's data-help names it).
function open_help() {
  var pane = document.getElementById("help");
  var frame = document.getElementById("helpframe");
  var page = document.querySelector(".page[data-help]");
  if (frame && page) {
    var src = frame.getAttribute("src").split("#")[0] + "#" + page.getAttribute("data-help");
    if (frame.getAttribute("src") !== src) frame.setAttribute("src", src);
  }
  if (pane) pane.style.display = pane.style.display === "block" ? "none" : "block";
}

function close_help_button() {
  var pane = document.getElementById("help");
  if (pane) pane.style.display = "none";
}

/* ---- Forms ---- */

// The element with this id: the pages' fields, boxes and buttons.
function field(id) {
  return document.getElementById(id);
}

// Submits `form` as another of the flags its token was saved for.
function submit_as(form, flag) {
  form.submit_flag.value = flag;
  please_wait(true);
  form.submit();
}

// Sends the page's form as `flag` with exactly the fields of `values` (name
// to value); the page shown next says "Saved" unless `quiet`. The visible controls of such pages carry no names, so nothing
// else goes along; fields added by an earlier call are taken out first.
function post(flag, values, quiet) {
  note_saved(quiet);
  var f = document.forms[0];
  var old = f.querySelectorAll("input.posted");
  for (var i = 0; i < old.length; i++) old[i].parentNode.removeChild(old[i]);
  for (var name in values) {
    var input = document.createElement("input");
    input.type = "hidden";
    input.className = "posted";
    input.name = name;
    input.value = values[name];
    f.appendChild(input);
  }
  submit_as(f, flag);
}

// Submits a form whose waiting page stays while the router restarts: the
// shell's menu cannot be used meanwhile, and the restart page then takes
// the whole window (shell_takeover). The post stays in the frame, so that a
// refused one is shown inside the shell. Returns true, for a submit
// button's onclick.
function submit_in_top() {
  if (window.top !== window && window.top.shell_busy) window.top.shell_busy(true);
  please_wait(true);
  return true;
}

// Leaves a page shown in answer to another page's form. The address bar
// names that form's page (see the address fix at the end), which is shown
// again; when it names this page itself (`own`), `fallback` is shown.
function back_to_form(own, fallback) {
  var here = window.location.pathname;
  window.location.replace(here.indexOf(own) >= 0 ? fallback : here);
}

// Polls the progress marker of a submission until the router's actions are
// done, then calls done().
function poll_finish(mark, done) {
  var tries = 0;
  function ask() {
    var req = new XMLHttpRequest();
    // The mark runs to the end of the query: nothing may follow it. The
    // answer is sent uncached.
    req.open("GET", "finish.txt?mark=" + encodeURIComponent(mark));
    req.onload = function () {
      if (req.responseText === "1") done();
      else if (++tries < 300) setTimeout(ask, 1000);
    };
    req.onerror = function () { if (++tries < 300) setTimeout(ask, 1000); };
    req.send();
  }
  ask();
}

// Base64 of one wrapping character, the text and one wrapping character, as
// the password forms send their secrets.
function b64wrap(text) {
  var bytes = unescape(encodeURIComponent("*" + text + "*"));
  return btoa(bytes);
}

function is_ip(text) {
  var m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(text);
  if (!m) return false;
  for (var i = 1; i <= 4; i++) if (parseInt(m[i], 10) > 255) return false;
  return parseInt(m[1], 10) !== 0 && parseInt(m[1], 10) < 224 && parseInt(m[4], 10) !== 255;
}

function ip_number(text) {
  var p = text.split(".");
  return ((parseInt(p[0], 10) << 24) >>> 0) + (parseInt(p[1], 10) << 16) + (parseInt(p[2], 10) << 8) +
         parseInt(p[3], 10);
}

function is_mask(text) {
  if (!/^\d{1,3}(\.\d{1,3}){3}$/.test(text)) return false;
  var n = ip_number(text);
  if (n === 0) return false;
  var inverted = (~n) >>> 0;
  return (inverted & (inverted + 1)) === 0;
}

function is_mac(text) {
  if (!/^[0-9a-fA-F]{2}([:-][0-9a-fA-F]{2}){5}$/.test(text)) return false;
  var first = parseInt(text.substring(0, 2), 16);
  return (first & 1) === 0 && !/^(00[:-]){5}00$/.test(text);
}

function is_port(text) {
  if (!/^\d{1,5}$/.test(text)) return false;
  var n = parseInt(text, 10);
  return n >= 1 && n <= 65535;
}

function same_subnet(a, b, mask) {
  var m = ip_number(mask);
  return ((ip_number(a) & m) >>> 0) === ((ip_number(b) & m) >>> 0);
}

// Shows `message` beside `field` (an input), or in the page's error box (id
// form_error) when there is no field, and scrolls it into view: the first
// error is where the eye is, also on a phone. show_error("") clears all.
// Returns false, for the checks that end with it.
function show_error(message, field) {
  var old = document.querySelectorAll(".field-error");
  for (var i = 0; i < old.length; i++) old[i].parentNode.removeChild(old[i]);
  var marked = document.querySelectorAll(".invalid");
  for (var k = 0; k < marked.length; k++) marked[k].className = marked[k].className.replace(/ ?invalid/g, "");
  var box = document.getElementById("form_error");
  if (box) {
    box.textContent = message && !field ? message : "";
    box.className = message && !field ? "form-error shown" : "form-error";
  }
  if (!message) return false;
  var shown = box;
  if (field) {
    field.className += " invalid";
    shown = document.createElement("div");
    shown.className = "field-error";
    shown.setAttribute("role", "alert");
    shown.textContent = message;
    field.parentNode.appendChild(shown);
  }
  if (shown && shown.scrollIntoView) shown.scrollIntoView({ block: "center" });
  if (field) field.focus({ preventScroll: true });
  return false;
}

/* ---- Lists ---- */

// The records of a numbered list variable as the list template functions
// write them (var forwardingArray1="..."; ... var forward_array_num=N;), by
// the names of the records and of the count: list_records() gives each
// record as text, list_rows() each split into its blank-separated fields.
function list_records(name, count_name) {
  var count = window[count_name];
  var records = [];
  for (var i = 1; typeof count === "number" && i <= count; i++) records.push(String(window[name + i] || ""));
  return records;
}

function list_rows(name, count_name) {
  var records = list_records(name, count_name);
  for (var i = 0; i < records.length; i++) records[i] = records[i].split(" ");
  return records;
}

/* ---- List pages ---- */

// The pages that edit a list share one layout (the pieces list and editor).
// The records fill the table body "rows", a line each with a radio button
// in front; clicking a line picks it. The note "empty" shows while nothing
// is listed; "edit_button" and "del_button" work while a line is picked,
// "add_button", where the list has a limit, until the list is full. The
// panel "editor" adds or changes one record; the page's own buttons
// ("main_actions", where it has them) give way to the editor's while it is
// open.

// Opens or closes the editor panel (the page fills its fields first) and
// puts the cursor in the field `focus` (an id), when given.
function show_editor(open, focus) {
  show_error("");
  field("editor").className = open ? "editor open" : "editor";
  var actions = field("main_actions");
  if (actions) actions.style.display = open ? "none" : "";
  if (open && field("editor").scrollIntoView) field("editor").scrollIntoView({ block: "nearest" });
  if (open && focus) field(focus).focus();
}

// Sets the fields named by the keys of `values` (ids) to its values.
function fill_fields(values) {
  for (var id in values) field(id).value = values[id];
}

// Enter in a text field of the editor saves, like its Apply button: the
// editor's onkeydown returns enter_saves(event, save).
function enter_saves(event, save) {
  if (event.keyCode !== 13 || event.target.type !== "text") return true;
  save();
  return false;
}

// Posts `flag` with `values` in the background and calls then() once the
// router accepted it. Used for the first of two posts of one change:
// choosing the record to change, then the change itself. When the router
// answers with the page rendered again, that copy holds the page's new
// token, which the form takes over.
function post_first(flag, values, then) {
  var f = document.forms[0];
  var body = new URLSearchParams();
  body.append("submit_flag", flag);
  for (var name in values) body.append(name, values[name]);
  please_wait(true);
  fetch(f.getAttribute("action"), { method: "POST", body: body, credentials: "same-origin" })
    .then(function (answer) {
      return answer.text().then(function (text) {
        if (!answer.ok) {
          please_wait(false);
          refused(answer.status, text);
          return;
        }
        var fresh = /<form[^>]* action="(\/apply\.cgi\?[^"]*)"/i.exec(text);
        if (fresh) f.setAttribute("action", fresh[1].replace(/&amp;/g, "&"));
        then();
      });
    })
    .catch(function () { please_wait(false); });
}

// The list of a list page, drawn and picked from; returns an object with
// `picked` (the picked line from 0, -1 when none), `editing` (the record in
// the editor, from 1; 0 for a new one) and the methods below.
// opts:
//   rows             the records shown, from the entity-escaped copy of the
//                    list (the array itself: the page may fill it later);
//                    by default the page's shown_rows;
//   cells(s, i)      the HTML of the cells of record s, number i (from 0);
//   fixed()          optional: the HTML of a line listed first that cannot
//                    be picked (empty for none);
//   max              optional: the most records the list holds;
//   open(k)          fills the editor with record k (from 1), 0 for a new one;
//                    by default the page's open_editor;
//   add, change      the flags that save a new and a changed record;
//   choose           the flag that chooses the record to change (posting its
//                    number as choose_field, default "select_edit"), or a
//                    function(k) giving [flag, values];
//   remove           the flag that deletes the picked record (its number as
//                    remove_field, default "select_del"), or on_remove(i)
//                    to delete line i the page's own way;
//   confirm_remove   the question asked before deleting (by default the
//                    Delete button's data-confirm);
//   post             optional: how to post, post() by default.
// The pages keep it in `list_view`: inline handlers see the properties of
// their element and its form first, and an input's own `list` would hide a
// global of that name.
function pick_list(opts) {
  var send = opts.post || post;
  opts.rows = opts.rows || window.shown_rows;
  opts.open = opts.open || window.open_editor;
  opts.confirm_remove = opts.confirm_remove || field("del_button").getAttribute("data-confirm");
  var list = { picked: -1, editing: 0 };

  list.draw = function () {
    var count = opts.rows.length;
    var html = opts.fixed ? opts.fixed() : "";
    for (var i = 0; i < count; i++) {
      var on = i === list.picked;
      html += '<tr data-line="' + i + '"' + (on ? ' class="picked"' : "") + ">" +
              '<td class="pick"><input type="radio" name="row_pick" form="no_post"' + (on ? " checked" : "") + "></td>" +
              opts.cells(opts.rows[i], i) + "</tr>";
    }
    var body = field("rows");
    body.innerHTML = html;
    label_cells(body);
    body.onclick = function (e) {
      var line = e.target.closest ? e.target.closest("tr[data-line]") : null;
      if (line) list.pick(parseInt(line.getAttribute("data-line"), 10));
    };
    field("empty").style.display = html ? "none" : "";
    field("edit_button").disabled = field("del_button").disabled = list.picked < 0 || read_only();
    var add = field("add_button");
    if (add) add.disabled = read_only() || (opts.max && count >= opts.max);
  };

  list.pick = function (i) {
    list.picked = i;
    list.draw();
  };

  list.add = function () {
    list.editing = 0;
    opts.open(0);
  };

  // The editor opens at once on the picked record; the router learns which
  // record it is when the change is saved.
  list.edit = function () {
    if (list.picked < 0) return;
    list.editing = list.picked + 1;
    opts.open(list.editing);
  };

  // Saves the editor's record: a new one as `add_flag` (default opts.add),
  // a changed one as `change_flag` (default opts.change) after choosing it.
  list.save = function (values, add_flag, change_flag) {
    if (!list.editing) return send(add_flag || opts.add, values);
    var chosen = typeof opts.choose === "function" ? opts.choose(list.editing) : null;
    if (!chosen) {
      var number = {};
      number[opts.choose_field || "select_edit"] = String(list.editing);
      chosen = [opts.choose, number];
    }
    post_first(chosen[0], chosen[1], function () { send(change_flag || opts.change, values); });
  };

  list.remove = function () {
    if (list.picked < 0 || !confirm(opts.confirm_remove)) return;
    if (opts.on_remove) return opts.on_remove(list.picked);
    var values = {};
    values[opts.remove_field || "select_del"] = String(list.picked + 1);
    send(opts.remove, values);
  };

  return list;
}

// Each cell of a list line carries the title of its column, shown before it
// where the lines are stacked on a phone.
function label_cells(body) {
  var heads = body.parentNode.querySelectorAll("thead th");
  var lines = body.querySelectorAll("tr");
  for (var i = 0; i < lines.length; i++) {
    for (var c = 0; c < lines[i].cells.length && c < heads.length; c++) {
      lines[i].cells[c].setAttribute("data-label", heads[c].textContent);
    }
  }
}

/* ---- The user, the feedback and the shell's address ---- */

// True when the page was rendered for a guest, who may look but not change.
// The page frame (piece page) names the login and the guest account.
function read_only() {
  var who = document.getElementById("page_user");
  return !!who && who.getAttribute("data-login") !== "" &&
         who.getAttribute("data-login") === who.getAttribute("data-guest");
}

// A guest sees a notice, and the buttons that would post are disabled.
function show_read_only() {
  var note = document.getElementById("read_only_note");
  if (note) note.hidden = false;
  var buttons = document.querySelectorAll(".page input[type=submit], .page input.button-primary, " +
                                          ".list-tools input, .keyword-tools input, .log-tools input");
  for (var i = 0; i < buttons.length; i++) buttons[i].disabled = true;
}

// A change the user made on the page and did not apply yet: leaving the
// page asks first.
var unsaved_changes = false;
function set_unsaved(on) {
  unsaved_changes = on;
}

// "Saved": posting notes the page; the page shown next tells, once, that
// the router took the change. The shell takes the note back when the router
// refused the post.
var SAVED_NOTE = "orvik.saved";

function note_saved(quiet) {
  set_unsaved(false);
  if (quiet) sessionStorage.removeItem(SAVED_NOTE);
  else sessionStorage.setItem(SAVED_NOTE, own_page() + " " + new Date().getTime());
}

function show_saved() {
  var note = (sessionStorage.getItem(SAVED_NOTE) || "").split(" ");
  sessionStorage.removeItem(SAVED_NOTE);
  var age = new Date().getTime() - parseInt(note[1], 10);
  var toast = document.getElementById("saved_note");
  if (!toast || note[0] !== own_page() || !(age >= 0 && age < 5 * 60 * 1000)) return;
  toast.hidden = false;
  toast.className = "toast shown";
  setTimeout(function () { toast.className = "toast"; }, 4000);
}

// This page's file name.
function own_page() {
  return window.location.pathname.replace(/^.*\//, "");
}

// A post the router refused (an expired token, a guest): the answer stays
// in view inside the shell, with the way back.
function refused(status, text) {
  if (window.top !== window && window.top.shell_refused) {
    window.top.shell_refused(own_page(), status);
    if (text) {
      document.open();
      document.write(text);
      document.close();
    }
  } else if (text) {
    document.open();
    document.write(text);
    document.close();
  }
}

/* ---- On every page ---- */

(function () {
  // A page shown in answer to a post carries "/apply.cgi?/page timestamp=..."
  // in the address bar: reloading would post a spent token. Show the page's
  // own address instead.
  var href = String(window.location.href);
  var at = href.search(/\/(apply|func)\.cgi\?\//);
  if (at >= 0 && window.history && window.history.replaceState) {
    var page = href.substring(href.indexOf("?/", at) + 2).split(/%20| /)[0];
    try { window.history.replaceState(null, "", "/" + page); } catch (e) {}
  }

  // A settings page opened on its own (a bookmark, a shared link) shows
  // inside the management shell, which keeps it in its address.
  var framed = false;
  try { framed = window.top !== window; } catch (e) { framed = true; }
  function is_settings_page() {
    return !!document.querySelector(".page[data-help]");
  }

  function on_load() {
    if (!framed && is_settings_page()) {
      var shell = document.querySelector(".page[data-shell]");
      window.location.replace((shell ? shell.getAttribute("data-shell") : "adv_index.htm") + "#" + own_page());
      return;
    }
    // Forms aimed at the content frame stay in this window when the page is
    // shown on its own.
    if (window.name !== "formframe") {
      for (var i = 0; i < document.forms.length; i++) {
        if (document.forms[i].target === "formframe") document.forms[i].target = "_self";
      }
    }
    // The tab of this page among its sibling pages.
    var tabs = document.querySelectorAll("nav.tabs a");
    for (var t = 0; t < tabs.length; t++) {
      if (tabs[t].getAttribute("href") === own_page()) tabs[t].className = "current";
    }
    if (read_only()) show_read_only();
    show_saved();
    // Tell the shell which page the frame shows, so its menu and address follow.
    try {
      if (framed && window.top.shell_shown) window.top.shell_shown(own_page());
    } catch (e) {}
  }
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", on_load);
  } else {
    on_load();
  }

  // Leaving with changes not applied yet (set_unsaved) asks first.
  window.addEventListener("beforeunload", function (e) {
    if (!unsaved_changes) return undefined;
    e.preventDefault();
    e.returnValue = "";
    return "";
  });
})();
