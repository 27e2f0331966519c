// The wireless pages in a real browser: the networks of both radios are
// renamed and given new passphrases, applied by the router, read back from
// the store and shown again; a passphrase the router would refuse is
// stopped by the page; the 2.4 GHz guest network is switched on with WPA2.
// Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 90000;

let browser;
let before_settings;
let before_region;

// The device's start-up writes its firmware region; wireless settings are
// taken only under a region that has them.
const REGION_FILE = ROOT + "/tmp/firmware_region";

function setting(key) {
  return execFileSync(process.env.ORVIK_CONFIG, ["get", key], { env: { ...process.env, ORVIK_ROOT: ROOT } })
    .toString()
    .replace(/\n$/, "");
}
function store(key, value) {
  execFileSync(process.env.ORVIK_CONFIG, ["set", key, value], { env: { ...process.env, ORVIK_ROOT: ROOT } });
}
const KEYS = ["wl_ssid", "wla_ssid", "wl_sectype", "wla_sectype", "wl_wpa2_psk", "wla_wpa2_psk",
  "wl_sec_wpaphrase_len", "wla_sec_wpaphrase_len", "wlg1_endis_guestNet", "wlg1_ssid", "wlg1_sectype",
  "wlg1_wpa2_psk", "wlg1_endis_guestSSIDbro", "wl_rts", "endis_wla_wmm", "wireless_time_schedule_a1", "endis_ssid_broadcast",
  "wla_key1", "wla_key_length", "wla_key", "wla_auth"];

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
  before_settings = Object.fromEntries(KEYS.map((k) => [k, setting(k)]));
  before_region = existsSync(REGION_FILE) ? readFileSync(REGION_FILE) : null;
  writeFileSync(REGION_FILE, "WW\n");
});

after(async () => {
  await browser?.close();
  for (const [k, v] of Object.entries(before_settings ?? {})) store(k, v);
  if (before_region === null) rmSync(REGION_FILE, { force: true });
  else if (before_region !== undefined) writeFileSync(REGION_FILE, before_region);
});

async function waitFor(check) {
  const deadline = Date.now() + SETTLE_MS;
  while (Date.now() < deadline) {
    if (check()) return true;
    await new Promise((r) => setTimeout(r, 200));
  }
  return false;
}

// The page in the shell's frame, opened from the menu entry "Wireless" and
// then, for the other wireless pages, from the tabs.
async function openWireless(page, name) {
  await page.goto(BASE + "/adv_index.htm");
  await page.locator("#sidemenu a[data-page~='WLG_wireless.htm']").click();
  const loaded = (name) =>
    page.waitForFunction((name) => {
      const doc = document.getElementById("formframe")?.contentDocument;
      return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/" + name);
    }, name);
  await loaded("WLG_wireless.htm");
  const frame = page.frameLocator("#formframe");
  if (name !== "WLG_wireless.htm") {
    await frame.locator(`nav.tabs a[href='${name}']`).click();
    await loaded(name);
  }
  return frame;
}

// The router's answer to an applied form: its waiting page, then the page
// again. Done when the store holds the value.
async function applied(frame, check, what) {
  await frame.locator("#apply_button").click();
  assert.ok(await waitFor(check), what + " was not stored");
}

test("wireless: SSIDs and WPA2 passphrases of both bands are applied and shown again", async () => {
  store("wl_sectype", "4");
  store("wla_sectype", "4");
  store("wl_wpa2_psk", "old-passphrase-24");
  store("wla_wpa2_psk", "old-passphrase-5");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await openWireless(page, "WLG_wireless.htm");
    assert.equal(await frame.locator("#psk_24").inputValue(), "old-passphrase-24", "the stored passphrase is shown");
    assert.equal(await frame.locator("#key1_24").isDisabled(), true, "WEP fields stay off under WPA2");

    // Too short: the page refuses it beside the field, nothing is posted.
    await frame.locator("#ssid_24").fill("Attic \"<b>\" 2.4");
    await frame.locator("#psk_24").fill("short");
    await frame.locator("#apply_button").click();
    assert.equal(await frame.locator(".field-error").textContent(),
      "The passphrase must have 8 to 63 printable characters or 64 hexadecimal digits.");
    assert.equal(setting("wl_wpa2_psk"), "old-passphrase-24");

    await frame.locator("#psk_24").fill("new passphrase 24");
    await frame.locator("#ssid_5").fill("Attic 5");
    await frame.locator("#psk_5").fill("new-passphrase-5");
    await applied(frame, () => setting("wla_wpa2_psk") === "new-passphrase-5", "the 5 GHz passphrase");
    assert.equal(setting("wl_ssid"), "Attic \\\"<b>\\\" 2.4", "stored in the store's escaped form");
    assert.equal(setting("wl_wpa2_psk"), "new passphrase 24");
    assert.equal(setting("wla_ssid"), "Attic 5");
    assert.equal(setting("wl_sectype"), "4");
    assert.equal(setting("wl_sec_wpaphrase_len"), "17");

    // Shown again; applying without touching the passphrases keeps them.
    frame = await openWireless(page, "WLG_wireless.htm");
    assert.equal(await frame.locator("#ssid_24").inputValue(), "Attic \"<b>\" 2.4");
    assert.equal(await frame.locator("#ssid_5").inputValue(), "Attic 5");
    assert.equal(await frame.locator("#psk_24").inputValue(), "new passphrase 24");
    assert.equal(await frame.locator("#psk_5").inputValue(), "new-passphrase-5");
    await frame.locator("#ssid_5").fill("Attic 5 GHz");
    await applied(frame, () => setting("wla_ssid") === "Attic 5 GHz", "the second 5 GHz name");
    assert.equal(setting("wla_wpa2_psk"), "new-passphrase-5");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("wireless: the 2.4 GHz guest network is switched on with WPA2", async () => {
  store("wlg1_endis_guestNet", "0");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await openWireless(page, "WLG_guest.htm");
    assert.equal(await frame.locator("#ssid_g24").isDisabled(), true, "a guest network that is off is greyed out");
    await frame.locator("#on_g24").check();
    await frame.locator("#ssid_g24").fill("Visitors");
    await frame.locator("input[name=sec_g24][value='4']").check();
    await frame.locator("#psk_g24").fill("welcome-guests");
    await applied(frame, () => setting("wlg1_sectype") === "4", "the guest security");
    assert.equal(setting("wlg1_endis_guestNet"), "1");
    assert.equal(setting("wlg1_ssid"), "Visitors");
    assert.equal(setting("wlg1_wpa2_psk"), "welcome-guests");

    frame = await openWireless(page, "WLG_guest.htm");
    assert.equal(await frame.locator("#on_g24").isChecked(), true);
    assert.equal(await frame.locator("#ssid_g24").inputValue(), "Visitors");
    assert.equal(await frame.locator("input[name=sec_g24][value='4']").isChecked(), true);
    assert.equal(await frame.locator("#psk_g24").inputValue(), "welcome-guests");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The advanced page posts its settings, and each radio-off period as a form
// of its own: a change first chooses the period, then sends it.
test("wireless: advanced settings, and a 5 GHz radio-off period added, changed and deleted", async () => {
  store("wireless_time_schedule_a1", "");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("dialog", (d) => d.accept());
  try {
    let frame = await openWireless(page, "WLG_adv.htm");
    await frame.locator("#rts_24").fill("3000");
    await frame.locator("#apply_button").click();
    assert.equal(await frame.locator(".field-error").textContent(), "Enter an RTS threshold from 1 to 2347.");
    await frame.locator("#rts_24").fill("2000");
    await frame.locator("#wmm_5").uncheck();
    await applied(frame, () => setting("wl_rts") === "2000", "the RTS threshold");
    assert.equal(setting("endis_wla_wmm"), "0");

    frame = await openWireless(page, "WLG_adv.htm");
    assert.equal(await frame.locator("#rts_24").inputValue(), "2000");
    await frame.locator("#sched_add_5").click();
    await frame.locator("#period_start").selectOption("2");
    await frame.locator("#period_end").selectOption("14");
    await frame.locator("#day_all").uncheck();
    for (const day of ["#day_0", "#day_2", "#day_4", "#day_5", "#day_6"]) await frame.locator(day).uncheck();
    await frame.locator("#period_editor .button-primary").click();
    assert.ok(await waitFor(() => setting("wireless_time_schedule_a1") === "2-14-1,3"), "the period was not added");

    frame = await openWireless(page, "WLG_adv.htm");
    assert.equal(await frame.locator("#sched_rows_5 tr").count(), 1);
    await frame.locator("#sched_rows_5 tr:first-child input[type=button]").first().click();
    await frame.locator("#period_end").selectOption("16");
    await frame.locator("#period_editor .button-primary").click();
    assert.ok(await waitFor(() => setting("wireless_time_schedule_a1") === "2-16-1,3"), "the period was not changed");

    frame = await openWireless(page, "WLG_adv.htm");
    await frame.locator("#sched_rows_5 tr:first-child input[type=button]").last().click();
    assert.ok(await waitFor(() => setting("wireless_time_schedule_a1") === ""), "the period was not deleted");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A push-button session shows its progress until it is stopped.
test("wireless: a WPS push-button session runs until it is stopped", async () => {
  const STATE = ROOT + "/tmp/wps_process_state";
  const state = () => (existsSync(STATE) ? readFileSync(STATE, "utf8").split("\n")[0] : "");
  store("wl_sectype", "4");
  store("endis_ssid_broadcast", "1");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    const frame = await openWireless(page, "WLG_wps.htm");
    assert.equal(await frame.locator("#wps_unusable").isVisible(), false);
    await frame.locator("#method_pin").check();
    await frame.locator("#client_pin").fill("1234567");
    await frame.locator("#wps_pin_start").click();
    assert.equal(await frame.locator(".field-error").textContent(), "Enter the 4 or 8 digits of the device PIN.");
    await frame.locator("#method_button").check();
    await frame.locator("#wps_push").click();
    await frame.locator("#wps_running").waitFor({ state: "visible" });
    assert.equal(state(), "start");
    await frame.locator("#wps_stop").click();
    assert.ok(await waitFor(() => state() === "5"), "the session was not stopped");
    await frame.locator("#wps_methods").waitFor({ state: "visible" });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// WEP shows its own fields and disables the passphrase; a key of the wrong
// length is refused by the page, a right one is stored with its length.
test("wireless: WEP on the 5 GHz network, with a key of the wrong length refused", async () => {
  store("wla_sectype", "4");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await openWireless(page, "WLG_wireless.htm");
    await frame.locator("input[name=sec_5][value='2']").check();
    assert.equal(await frame.locator("#psk_5").isDisabled(), true);
    assert.equal(await frame.locator("#key1_5").isVisible(), true);
    await frame.locator("#wepenc_5").selectOption("5");
    await frame.locator("#key1_5").fill("abcdefghijk");
    await frame.locator("#apply_button").click();
    assert.equal(await frame.locator(".field-error").textContent(),
      "A 64-bit key has 5 characters or 10 hexadecimal digits; the key in use cannot be empty.");
    await frame.locator("#key1_5").fill("0A1B2C3D4E");
    await applied(frame, () => setting("wla_sectype") === "2", "WEP");
    assert.equal(setting("wla_key1"), "0A1B2C3D4E");
    assert.equal(setting("wla_key_length"), "5");

    frame = await openWireless(page, "WLG_wireless.htm");
    assert.equal(await frame.locator("input[name=sec_5][value='2']").isChecked(), true);
    assert.equal(await frame.locator("#key1_5").inputValue(), "0A1B2C3D4E");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
