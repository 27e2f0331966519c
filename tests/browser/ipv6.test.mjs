// The IPv6 page in a real browser: the fields follow the connection type, a
// bad address is refused by the page, a fixed setup and DHCP with manual
// name servers are applied and read back. Started by tests/browser/run.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 30000;
const KEYS = ["ipv6_type", "ipv6_fixed_wan_ip", "ipv6_fixed_wan_prefix_len", "ipv6_fixed_gw_ip",
  "ipv6_fixed_dns1", "ipv6_fixed_lan_ip", "ipv6_dhcp_dns_assign", "ipv6_dhcp_dns1", "wan_ipv6_cone_fitering"];

let browser;
let saved;

function setting(key) {
  return execFileSync(process.env.ORVIK_CONFIG, ["get", key], { env: { ...process.env, ORVIK_ROOT: ROOT } })
    .toString()
    .replace(/\n$/, "");
}
function store(key, value) {
  execFileSync(process.env.ORVIK_CONFIG, ["set", key, value], { env: { ...process.env, ORVIK_ROOT: ROOT } });
}
async function waitFor(check) {
  const deadline = Date.now() + SETTLE_MS;
  while (Date.now() < deadline) {
    if (check()) return true;
    await new Promise((r) => setTimeout(r, 200));
  }
  return false;
}

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
  saved = Object.fromEntries(KEYS.map((k) => [k, setting(k)]));
});

after(async () => {
  await browser?.close();
  for (const [k, v] of Object.entries(saved ?? {})) store(k, v);
});

// The page opened on its own shows inside the management shell.
async function ipv6Page(page) {
  await page.goto(BASE + "/IPV6_ipv6.htm");
  await page.waitForFunction(() => {
    const doc = document.getElementById("formframe")?.contentDocument;
    return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/IPV6_ipv6.htm");
  });
  return page.frameLocator("#formframe");
}

test("ipv6: a fixed setup and DHCP with manual name servers are applied and read back", async () => {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await ipv6Page(page);
    await frame.locator("#v6_type").selectOption("fixed");
    assert.equal(await frame.locator("#section_fixed").isVisible(), true);
    assert.equal(await frame.locator("#section_pppoe").isVisible(), false);
    assert.equal(await frame.locator("#section_dns").isVisible(), false);
    await frame.locator("#v6_wan_ip").fill("2001:db8::2x");
    await frame.locator("#v6_gateway").fill("2001:db8::1");
    await frame.locator("#v6_dns1_fixed").fill("2001:db8::53");
    await frame.locator("#v6_lan_ip").fill("2001:db8:1::1");
    await frame.locator("#apply_button").click();
    assert.match(await frame.locator(".field-error").textContent(), /IPv6/);
    assert.notEqual(setting("ipv6_type"), "fixed");

    await frame.locator("#v6_wan_ip").fill("2001:db8::2");
    await frame.locator("#v6_wan_prefix").fill("64");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("ipv6_type") === "fixed"), "the fixed setup was not stored");
    assert.equal(setting("ipv6_fixed_wan_ip"), "2001:db8::2");
    assert.equal(setting("ipv6_fixed_gw_ip"), "2001:db8::1");
    assert.equal(setting("ipv6_fixed_lan_ip"), "2001:db8:1::1");

    frame = await ipv6Page(page);
    assert.equal(await frame.locator("#v6_type").inputValue(), "fixed");
    assert.equal(await frame.locator("#v6_wan_ip").inputValue(), "2001:db8::2");
    await frame.locator("#v6_type").selectOption("dhcp");
    await frame.locator("#dnsassign_fixed").check();
    await frame.locator("#ipv6_primary_dns").fill("2001:4860:4860::8888");
    await frame.locator("#filter_open").check();
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("ipv6_type") === "dhcp"), "DHCP was not stored");
    assert.equal(setting("ipv6_dhcp_dns_assign"), "1");
    assert.equal(setting("ipv6_dhcp_dns1"), "2001:4860:4860::8888");
    assert.equal(setting("wan_ipv6_cone_fitering"), "Open");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
