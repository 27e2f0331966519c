// The basic home page in a real browser: its icons follow the router's
// state (WAN up over DHCP with the Internet reached, one radio without
// security, a guest network, a disk, two attached devices), each leads to
// its settings, and the connection test runs from it. Started by
// tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 30000;
const KEYS = ["wan_proto", "wl_ssid", "wla_sectype", "wl_sectype", "wl_wpa2_psk", "wlg1_endis_guestNet", "wlg1_ssid",
  "wlg1_sectype", "wlg1_wpa2_psk"];
const FILES = ["/tmp/port_status", "/tmp/ping_result", "/tmp/usbdisknum", "/tmp/netscan/attach_device", "/tmp/WLAN_2G_status",
  "/tmp/WLAN_5G_status"];

let browser;
let before_settings;
let interfaces;

const device = (path) => ROOT + path;
function setting(key) {
  return execFileSync(process.env.ORVIK_CONFIG, ["get", key], { env: { ...process.env, ORVIK_ROOT: ROOT } })
    .toString()
    .replace(/\n$/, "");
}
function store(key, value) {
  execFileSync(process.env.ORVIK_CONFIG, ["set", key, value], { env: { ...process.env, ORVIK_ROOT: ROOT } });
}

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
  before_settings = Object.fromEntries(KEYS.map((k) => [k, setting(k)]));
  interfaces = readFileSync(device("/sim/interfaces"), "utf8");
});

after(async () => {
  await browser?.close();
  for (const [k, v] of Object.entries(before_settings ?? {})) store(k, v);
  for (const f of FILES) rmSync(device(f), { force: true });
  if (interfaces !== undefined) writeFileSync(device("/sim/interfaces"), interfaces);
});

async function basicHome(page) {
  await page.goto(BASE + "/index.htm");
  await page.waitForFunction(() => {
    const doc = document.getElementById("formframe")?.contentDocument;
    return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/basic_wait.htm");
  });
  return page.frameLocator("#formframe");
}

test("home: the icons show the router's state and lead to its settings", async () => {
  // The WAN cable is in and the WAN has its address from the provider's
  // DHCP server.
  writeFileSync(device("/tmp/port_status"), "1\n");
  writeFileSync(device("/sim/interfaces"), interfaces + "brwan ipv4=203.0.113.9 netmask=255.255.255.0\n");
  store("wan_proto", "dhcp");
  store("wl_ssid", "Orvik-Home");
  store("wl_sectype", "4");
  store("wl_wpa2_psk", "kitchen-table-42");
  store("wla_sectype", "4");
  store("wlg1_endis_guestNet", "1");
  store("wlg1_ssid", "Visitors");
  store("wlg1_sectype", "4");
  store("wlg1_wpa2_psk", "welcome1");
  writeFileSync(device("/tmp/ping_result"), "64 bytes from 203.0.113.80: seq=0 ttl=52 time=9.1 ms\n");
  writeFileSync(device("/tmp/usbdisknum"), "1\n");
  mkdirSync(device("/tmp/netscan"), { recursive: true });
  writeFileSync(device("/tmp/netscan/attach_device"), "192.168.1.2 02:11:22:33:44:55 phone @#$&*!\n" +
    "192.168.1.3 02:11:22:33:44:66 laptop @#$&*!\n");
  writeFileSync(device("/tmp/WLAN_2G_status"), "ON\n");
  writeFileSync(device("/tmp/WLAN_5G_status"), "ON\n");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await basicHome(page);
    assert.equal(await frame.locator("#internet").getAttribute("class"), "tile basic_icon");
    assert.match(await frame.locator("#internet_stat").textContent(), /GOOD/);
    assert.equal(await frame.locator("#wireless").getAttribute("class"), "tile basic_icon");
    assert.match(await frame.locator("#wireless").textContent(), /Orvik-Home/);
    assert.match(await frame.locator("#wireless").textContent(), /kitchen-ta\.\.\./);
    assert.match(await frame.locator("#guest").textContent(), /Visitors/);
    assert.match(await frame.locator("#stowline").textContent(), /Ready/);
    assert.equal(await frame.locator("#device_num").textContent(), "2");

    // A radio without security is a warning; the Internet icon leads to the setup.
    store("wla_sectype", "1");
    frame = await basicHome(page);
    assert.equal(await frame.locator("#wireless").getAttribute("class"), "tile basic_icon_warning");
    assert.match(await frame.locator("#wireless").textContent(), /No security/);
    await frame.locator("#internet").click();
    await page.waitForFunction(() =>
      document.getElementById("formframe")?.contentDocument?.location.pathname.endsWith("/BAS_ether.htm"));

    // Without an answer to the connection test the icon turns red; the test
    // asks the router again.
    rmSync(device("/tmp/ping_result"), { force: true });
    writeFileSync(device("/tmp/ping_result_error"), "ping: sendto: Network is unreachable\n");
    frame = await basicHome(page);
    assert.equal(await frame.locator("#internet").getAttribute("class"), "tile basic_icon_error");
    const before_log = journalLength();
    await frame.locator("#test_button").click();
    await page.waitForFunction(() =>
      document.getElementById("formframe")?.contentDocument?.location.pathname.endsWith("/basic_wait.htm"));
    assert.ok(await waitFor(() => journalTail(before_log).includes("device-scan-svc")), "the test did not run");
    assert.deepEqual(errors, []);
  } finally {
    rmSync(device("/tmp/ping_result_error"), { force: true });
    await context.close();
  }
});

test("home: the attached devices are listed, wired apart from wireless", async () => {
  mkdirSync(device("/tmp/netscan"), { recursive: true });
  writeFileSync(device("/tmp/netscan/attach_device"), "192.168.1.2 02:11:22:33:44:55 phone @#$&*!\n" +
    "192.168.1.3 02:aa:bb:cc:dd:ee <b>nas</b> @#$&*!\n");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    const frame = await basicHome(page);
    await frame.locator("#devices").click();
    await page.waitForFunction(() => {
      const doc = document.getElementById("formframe")?.contentDocument;
      return doc?.readyState === "complete" && doc.location.pathname.endsWith("/DEV_devices.htm");
    });
    const devices = page.frameLocator("#formframe");
    // The simulated radio lists 02:11:22:33:44:55 on the 2.4 GHz network.
    assert.deepEqual(await devices.locator("#wireless_rows td").allTextContents(),
      ["1", "192.168.1.2", "phone", "02:11:22:33:44:55", "2.4 GHz network"]);
    assert.deepEqual(await devices.locator("#wired_rows td").allTextContents(),
      ["1", "192.168.1.3", "<b>nas</b>", "02:AA:BB:CC:DD:EE"]);
    assert.ok(journalText().includes("device-scan-svc"), "no fresh scan was asked for");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("home: the advanced home opens the traffic statistics, which read the counters anew until stopped", async () => {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    await page.goto(BASE + "/adv_index.htm");
    await page.waitForFunction(() => {
      const doc = document.getElementById("formframe")?.contentDocument;
      return doc?.readyState === "complete" && doc.location.pathname.endsWith("/BAS_basic.htm");
    });
    const [popup] = await Promise.all([
      context.waitForEvent("page"),
      page.frameLocator("#formframe").locator("#statistics_button").click(),
    ]);
    popup.on("pageerror", (e) => errors.push(e.message));
    await popup.waitForLoadState("load");
    assert.ok(popup.url().endsWith("/RST_statistic.htm"), popup.url());
    const first = await popup.locator("#rows tr").first().locator("td").allTextContents();
    assert.equal(first[0], "Internet (WAN)");
    assert.equal(await popup.locator("#port_rows tr").count(), 4);
    // It reads the counters anew by itself, and stays once stopped.
    await popup.waitForEvent("load", { timeout: 15000 });
    await popup.locator("#stop_button").click();
    assert.equal(await popup.locator("#stop_button").inputValue(), "Start");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

function journalText() {
  try {
    return execFileSync("cat", [device("/sim/commands.log")]).toString();
  } catch {
    return "";
  }
}
function journalLength() {
  return journalText().length;
}
function journalTail(from) {
  return journalText().slice(from);
}
async function waitFor(check) {
  const deadline = Date.now() + SETTLE_MS;
  while (Date.now() < deadline) {
    if (check()) return true;
    await new Promise((r) => setTimeout(r, 200));
  }
  return false;
}
