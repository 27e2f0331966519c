// Shared script of the management pages. The router sends this file as it
// is (no language words are replaced here): every text a user reads comes
// from the page. It defines the hooks that markup written by the router
// calls, and small helpers for the pages' forms.

/* ---- Pages and frames ---- */

// The page each menu entry opens in the content frame, by the ids that the
// router's own menu markup passes.
var PAGE_OF = {
  internet: "BAS_internet.htm", no_internet: "BAS_internet.htm", ether: "BAS_ether.htm",
  wireless: "WLG_wireless.htm", guest: "WLG_guest.htm", stowline: "USB_basic.htm",
  wan: "WAN_wan.htm", wladv: "WLG_adv.htm", rae: "rae_main.htm", usb_set: "USB_advanced.htm",
  ipv6: "IPV6_ipv6.htm", "static": "STR_routes.htm", forwarding_triggering: "FW_forward.htm",
  dns: "DNS_ddns.htm", remote: "FW_remote.htm", upnp: "UPNP_upnp.htm", traffic: "TRF_meter.htm",
  led: "edit_device_name.htm", devname: "edit_device_name.htm", vpn: "VPN_vpn.htm",
  vlan: "VLAN_iptv.htm", media: "USB_media.htm", usb_adv: "USB_basic.htm", print: "RMT_print.htm",
  vault: "RMT_vault.htm", block_site: "BKS_keyword.htm", block_services: "BKS_service.htm",
  schedule: "FW_schedule.htm", email: "FW_email.htm", ipmac: "LAN_lan.htm",
  adv_setup_wizard: "BRS_index.htm", adv_wps: "WLG_wps.htm", home: "index.htm"
};

// The content frame, or this window when the page is shown on its own.
function content_window() {
  try {
    var shell = window.top;
    if (shell && shell.frames && shell.frames.formframe) return shell.frames.formframe;
  } catch (e) {}
  return window;
}

function open_page(page) {
  if (!page) return;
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

// Submits `form` as another of the flags its token was saved for.
function submit_as(form, flag) {
  form.submit_flag.value = flag;
  please_wait(true);
  form.submit();
}

// Polls the progress marker of a submission until the router's actions are
// done, then calls done().
function poll_finish(mark, done) {
  var tries = 0;
  function ask() {
    var req = new XMLHttpRequest();
    req.open("GET", "finish.txt?mark=" + encodeURIComponent(mark) + "&t=" + new Date().getTime());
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
