// The LAN setup page in a real browser: a new LAN address moves the stored
// addresses to the new network and sends the browser to the router's new
// address; the page refuses a LAN that would cut the user off; the device
// gets a new name. Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 30000;
// The result page waits 35 seconds before it sends the browser on.
const MOVE_MS = 60000;

const KEYS = ["lan_ipaddr", "lan_netmask", "lan_dhcp", "dhcp_start", "dhcp_end", "rip_version", "rip_direction",
  "reservation1", "forwarding1", "Device_name", "netbiosname", "ipmac_binding_on"];

let browser;
let before_settings;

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
});

after(async () => {
  await browser?.close();
  for (const [k, v] of Object.entries(before_settings ?? {})) store(k, v);
});

async function waitFor(check) {
  const deadline = Date.now() + SETTLE_MS;
  while (Date.now() < deadline) {
    if (check()) return true;
    await new Promise((r) => setTimeout(r, 200));
  }
  return false;
}

async function lanSetup(page) {
  await page.goto(BASE + "/adv_index.htm");
  await page.locator("#sidemenu a[data-page~='LAN_lan.htm']").click();
  await page.waitForFunction(() => {
    const doc = document.getElementById("formframe")?.contentDocument;
    return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/LAN_lan.htm");
  });
  return page.frameLocator("#formframe");
}

async function signedIn() {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  return context;
}

test("lan: a new LAN address renumbers the reservations and sends the browser there", async () => {
  store("lan_ipaddr", "192.168.1.1");
  store("lan_netmask", "255.255.255.0");
  store("lan_dhcp", "1");
  store("dhcp_start", "192.168.1.2");
  store("dhcp_end", "192.168.1.254");
  store("reservation1", "192.168.1.30 02:AA:BB:CC:DD:EE printer");
  store("forwarding1", "web TCP 80 80 80 80 192.168.1.20 0 0");
  const context = await signedIn();
  // The router's new address is answered here: nothing leaves the machine.
  const moved = [];
  await context.route("http://10.0.0.1/**", (route) => {
    moved.push(route.request().url());
    route.fulfill({ contentType: "text/html", body: "<p>new address</p>" });
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    const frame = await lanSetup(page);
    assert.equal(await frame.locator("#lan_ip").inputValue(), "192.168.1.1");
    // The network address itself is refused by the page.
    await frame.locator("#lan_ip").fill("10.0.0.0");
    await frame.locator("#lan_ip").dispatchEvent("change");
    await frame.locator("#apply_button").click();
    assert.equal(await frame.locator(".field-error").textContent(), "Enter a valid IP address.");
    assert.equal(setting("lan_ipaddr"), "192.168.1.1");

    // The pool follows the address to the new network.
    await frame.locator("#lan_ip").fill("10.0.0.1");
    await frame.locator("#lan_ip").dispatchEvent("change");
    assert.equal(await frame.locator("#pool_start").inputValue(), "10.0.0.2");
    assert.equal(await frame.locator("#pool_end").inputValue(), "10.0.0.254");
    const sent = page.waitForRequest((r) => r.url().startsWith("http://10.0.0.1/"), { timeout: MOVE_MS });
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("lan_ipaddr") === "10.0.0.1"), "the LAN address was not stored");
    assert.equal(setting("dhcp_start"), "10.0.0.2");
    assert.equal(setting("reservation1"), "10.0.0.30 02:AA:BB:CC:DD:EE printer");
    assert.equal(setting("forwarding1"), "web TCP 80 80 80 80 10.0.0.20 0 0");
    assert.equal((await sent).url(), "http://10.0.0.1/welcomeok.htm");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    store("lan_ipaddr", "192.168.1.1");
    store("dhcp_start", "192.168.1.2");
    store("dhcp_end", "192.168.1.254");
  }
});

test("lan: DHCP pool, RIP and the device name are stored and shown again", async () => {
  store("lan_ipaddr", "192.168.1.1");
  store("lan_netmask", "255.255.255.0");
  const context = await signedIn();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await lanSetup(page);
    await frame.locator("#pool_start").fill("192.168.1.100");
    await frame.locator("#pool_end").fill("192.168.1.50");
    await frame.locator("#apply_button").click();
    assert.match(await frame.locator(".field-error").textContent(), /address pool/);
    await frame.locator("#pool_end").fill("192.168.1.150");
    await frame.locator("#rip_version").selectOption("RIP_2M");
    await frame.locator("#rip_direction").selectOption("In only");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("dhcp_end") === "192.168.1.150"), "the pool was not stored");
    assert.equal(setting("rip_version"), "3");
    assert.equal(setting("rip_direction"), "1");

    frame = await lanSetup(page);
    assert.equal(await frame.locator("#rip_version").inputValue(), "RIP_2M");
    await frame.locator("#new_devname").fill("9lives");
    await frame.locator("#rename_button").click();
    assert.match(await frame.locator(".field-error").textContent(), /beginning with a letter/);
    await frame.locator("#new_devname").fill("Kitchen-Router");
    await frame.locator("#rename_button").click();
    assert.ok(await waitFor(() => setting("Device_name") === "Kitchen-Router"), "the name was not stored");
    assert.equal(setting("netbiosname"), "Kitchen-Router");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
