// The Internet setup page in a real browser: a fixed address is entered,
// checked by the page, applied by the router and shown again; then back to
// DHCP. Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 30000;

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
const KEYS = ["wan_proto", "wan_ether_wan_assign", "wan_ipaddr", "wan_netmask", "wan_gateway",
  "wan_ether_dns_assign", "wan_ether_dns1", "wan_dhcp_mtu"];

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

async function internetSetup(page) {
  await page.goto(BASE + "/adv_index.htm");
  await page.locator("#sidemenu a[data-page~='BAS_ether.htm']").click();
  await page.waitForFunction(() => {
    const doc = document.getElementById("formframe")?.contentDocument;
    return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/BAS_ether.htm");
  });
  return page.frameLocator("#formframe");
}

test("internet: a fixed address is applied and shown again, then DHCP", async () => {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await internetSetup(page);
    await frame.locator("#assign_static").check();
    await frame.locator("#ether_ipaddr").fill("203.0.113.7");
    await frame.locator("#ether_subnet").fill("255.255.255.0");
    // A gateway outside the address's network is refused by the page.
    await frame.locator("#ether_gateway").fill("198.51.100.1");
    await frame.locator("#ether_dnsaddr1").fill("203.0.113.53");
    await frame.locator("#apply_button").click();
    assert.equal(setting("wan_ipaddr") === "203.0.113.7", false, "the page let a wrong gateway through");
    await frame.locator("#ether_gateway").fill("203.0.113.1");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_ipaddr") === "203.0.113.7"), "the fixed address was not stored");
    assert.equal(setting("wan_proto"), "static");
    assert.equal(setting("wan_ether_wan_assign"), "1");
    assert.equal(setting("wan_gateway"), "203.0.113.1");
    assert.equal(setting("wan_ether_dns1"), "203.0.113.53");

    // Shown again on a fresh visit.
    frame = await internetSetup(page);
    assert.equal(await frame.locator("#assign_static").isChecked(), true);
    assert.equal(await frame.locator("#ether_ipaddr").inputValue(), "203.0.113.7");

    await frame.locator("#assign_dhcp").check();
    await frame.locator("#dns_auto").check();
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_proto") === "dhcp"), "DHCP was not stored");
    assert.equal(setting("wan_ether_wan_assign"), "0");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
