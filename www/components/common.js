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
  internet: "BAS_ether.htm", no_internet: "BAS_ether.htm", ether: "BAS_ether.htm",
  "static": "STR_routes.htm", forwarding_triggering: "FW_forward.htm", vlan: "VLAN_iptv.htm",
  block_site: "BKS_keyword.htm", block_services: "BKS_service.htm", ipmac: "LAN_lan.htm",
  language: "LANG_language.htm"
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

// Marks the menu entry of the page the content frame shows. The frame's
// pages call it when they load; entries name their pages in data-page
// (separated by blanks when an entry covers several).
function shell_shown(page) {
  var links = document.querySelectorAll("[data-page]");
  for (var i = 0; i < links.length; i++) {
    var on = (" " + links[i].getAttribute("data-page") + " ").indexOf(" " + page + " ") >= 0;
    links[i].className = links[i].className.replace(/ ?active/g, "") + (on ? " active" : "");
  }
  shell_close_menu();
}

function shell_open(page) {
  var frame = document.getElementById("formframe");
  if (frame) frame.src = page;
  shell_close_menu();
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

function open_help() {
  var pane = document.getElementById("help");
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
// to value). The visible controls of such pages carry no names, so nothing
// else goes along; fields added by an earlier call are taken out first.
function post(flag, values) {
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

// Submits the page's form into the whole window, for forms whose waiting
// page stays while the router restarts: the shell's menu cannot be used
// meanwhile. Returns true, for a submit button's onclick.
function submit_in_top() {
  document.forms[0].target = "_top";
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

// Shows `message` in the page's error box (id form_error) and marks `field`.
function show_error(message, field) {
  var box = document.getElementById("form_error");
  var marked = document.querySelectorAll ? document.querySelectorAll("input.invalid") : [];
  for (var i = 0; i < marked.length; i++) marked[i].className = marked[i].className.replace(/ ?invalid/, "");
  if (box) {
    box.textContent = message || "";
    box.className = message ? "form-error shown" : "form-error";
  }
  if (field) {
    field.className += " invalid";
    field.focus();
  }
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

// The pages that edit a list share one layout. The records fill the table
// body "rows", a line each with a radio button in front; clicking a line
// picks it. The note "empty" shows while nothing is listed; the buttons
// "edit_button" and "del_button" work while a line is picked, and
// "add_button", where the list has a limit, until the list is full. The
// panel "editor" adds or changes one record; the page's own buttons
// ("main_actions", where it has them) give way to the editor's while it is
// open.

// Cancel: the page as stored, without the changes made on it.
function cancel_changes() {
  window.location.replace(window.location.pathname);
}

// Opens or closes the editor panel (the page fills its fields first) and
// puts the cursor in the field `focus` (an id), when given.
function show_editor(open, focus) {
  show_error("");
  field("editor").className = open ? "editor open" : "editor";
  var actions = field("main_actions");
  if (actions) actions.style.display = open ? "none" : "";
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

// Choosing a record to edit takes a round trip: the page posts the record's
// number, the router keeps it as the page's edit number and shows the page
// again, which then opens its editor on that record. remember_edit() notes
// the number before the post; remembered_edit() takes the note back (once)
// and gives the number when it is the one the router kept (`edit_num`), 0
// otherwise.
function remember_edit(page, number) {
  sessionStorage.setItem(page + ".edit", String(number));
}

function remembered_edit(page, edit_num) {
  var note = sessionStorage.getItem(page + ".edit");
  sessionStorage.removeItem(page + ".edit");
  var number = parseInt(note, 10);
  return note !== null && note === edit_num && String(number) === note ? number : 0;
}

// The list of a list page, drawn and picked from; returns an object with
// `picked` (the picked line from 0, -1 when none) and the methods below.
// opts:
//   rows             the records shown, from the entity-escaped copy of the
//                    list (the array itself: the page may fill it later);
//   cells(s, i)      the HTML of the cells of record s, number i (from 0);
//   fixed()          optional: the HTML of a line listed first that cannot
//                    be picked (empty for none);
//   max              optional: the most records the list holds;
//   page             the page's name, under which an edit is remembered;
//   edit, remove     the flags that choose the picked record for editing
//                    and delete it, posting its number (from 1) as
//                    edit_field (default "select_edit") and remove_field
//                    (default "select_del");
//   confirm_remove   the question asked before deleting;
//   post             optional: how to post, post() by default;
//   open(k)          opens the editor on record k (from 1), 0 for a new one;
//   on_edit(i), on_remove(i)
//                    optional: choose or delete the picked line i (from 0)
//                    the page's own way, in place of the flags above.
// The pages keep it in `list_view`: inline handlers see the properties of
// their element and its form first, and an input's own `list` would hide a
// global of that name.
function pick_list(opts) {
  var send = opts.post || post;
  var list = { picked: -1 };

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
    body.onclick = function (e) {
      var line = e.target.closest ? e.target.closest("tr[data-line]") : null;
      if (line) list.pick(parseInt(line.getAttribute("data-line"), 10));
    };
    field("empty").style.display = html ? "none" : "";
    field("edit_button").disabled = field("del_button").disabled = list.picked < 0;
    var add = field("add_button");
    if (add && opts.max) add.disabled = count >= opts.max;
  };

  // Add: the editor on a new record.
  list.add = function () {
    opts.open(0);
  };

  // Draws the list on load and, back from choosing a record to edit, opens
  // the editor on it.
  list.start = function (edit_num) {
    list.draw();
    var k = list.resume(edit_num);
    if (k) opts.open(k);
  };

  list.pick = function (i) {
    list.picked = i;
    list.draw();
  };

  // After the round trip of an edit: picks the record the page was shown
  // again for and gives its number (from 1), or 0.
  list.resume = function (edit_num) {
    var number = remembered_edit(opts.page, edit_num);
    if (number < 1 || number > opts.rows.length) return 0;
    list.pick(number - 1);
    return number;
  };

  list.edit = function () {
    if (list.picked < 0) return;
    if (opts.on_edit) return opts.on_edit(list.picked);
    var values = {};
    values[opts.edit_field || "select_edit"] = String(list.picked + 1);
    remember_edit(opts.page, list.picked + 1);
    send(opts.edit, values);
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

  function on_load() {
    // Forms aimed at the content frame stay in this window when the page is
    // shown on its own.
    if (window.name !== "formframe") {
      for (var i = 0; i < document.forms.length; i++) {
        if (document.forms[i].target === "formframe") document.forms[i].target = "_self";
      }
    }
    // The tab of this page among its sibling pages.
    var own = window.location.pathname.replace(/^.*\//, "");
    var tabs = document.querySelectorAll("nav.tabs a");
    for (var t = 0; t < tabs.length; t++) {
      if (tabs[t].getAttribute("href") === own) tabs[t].className = "current";
    }
    // Tell the shell which page the frame shows, so its menu follows.
    try {
      if (window.top !== window && window.top.shell_shown) {
        window.top.shell_shown(window.location.pathname.replace(/^.*\//, ""));
      }
    } catch (e) {}
  }
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", on_load);
  } else {
    on_load();
  }
})();
