// The Internet setup page and the WAN options in a real browser: each
// connection type is entered, checked by the page, applied by the router and
// shown again. Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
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
  "wan_ether_dns_assign", "wan_ether_dns1", "wan_dhcp_mtu", "internet_type", "internet_ppp_type",
  "wan_pppoe_username", "wan_pppoe_passwd", "wan_pppoe_idletime", "wan_pppoe_demand", "wan_endis_dod",
  "wan_endis_spi", "wan_endis_dmz", "dmz_ipaddr",
  ...["pptp", "l2tp"].flatMap((t) => [`wan_${t}_username`, `wan_${t}_server_ip`, `wan_${t}_local_ip`,
    `wan_${t}_eth_mask`, `wan_${t}_wan_assign`, `wan_${t}_idle_time`, `wan_${t}_demand`]),
  "wan_enable_session2", "wan_mulpppoe_demand", "wan_mulppp_mtu", "wan_ether2_dns1",
  ...[1, 2].flatMap((n) => [`wan_mulpppoe${n}_username`, `wan_mulpppoe${n}_wan_assign`, `wan_mulpppoe${n}_ip`,
    `wan_mulpppoe${n}_dns_assign`]),
  "wan_mulpppoe1_passwd", "wan_mulpppoe1_idletime", "wan_mulpppoe2_password", "wan_mulpppoe2_session",
  "wan_mulpppoe2_east_username", "wan_mulpppoe2_mtu"];

// Files of the device root, by device path.
const device = (path) => ROOT + path;
function journal() {
  try {
    return readFileSync(device("/sim/commands.log"), "utf8");
  } catch {
    return "";
  }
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

async function openFromMenu(page, name) {
  await page.goto(BASE + "/adv_index.htm");
  await page.locator(`#sidemenu a[data-page~='${name}']`).click();
  await page.waitForFunction((name) => {
    const doc = document.getElementById("formframe")?.contentDocument;
    return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/" + name);
  }, name);
  return page.frameLocator("#formframe");
}
const internetSetup = (page) => openFromMenu(page, "BAS_ether.htm");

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

// The page sends each connection type as its own form: PPPoE stores the
// login and the idle time in seconds, and the password only when typed.
test("internet: DHCP, then PPPoE with dial on demand, then a fixed address", async () => {
  store("wan_pppoe_passwd", "stored-secret");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await internetSetup(page);
    await frame.locator("#assign_dhcp").check();
    await frame.locator("#dns_auto").check();
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_proto") === "dhcp"), "DHCP was not stored");

    frame = await internetSetup(page);
    const html = await frame.locator("body").innerHTML();
    assert.equal(html.includes("stored-secret"), false, "the stored password is in the page");
    await frame.locator("#type_pppoe").check();
    assert.equal(await frame.locator("#ppp_user").isVisible(), true);
    assert.equal(await frame.locator("#ether_gateway").isVisible(), false);
    await frame.locator("#ppp_user").fill("alice@example.net");
    await frame.locator("#ppp_pass").fill("s3cret pass");
    await frame.locator("#dial_mode").selectOption("1");
    // An idle time out of range is refused by the page.
    await frame.locator("#idle_minutes").fill("0");
    await frame.locator("#apply_button").click();
    assert.equal(await frame.locator(".field-error").textContent(), "Enter an idle timeout from 1 to 9999 minutes.");
    await frame.locator("#idle_minutes").fill("5");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_proto") === "pppoe"), "PPPoE was not stored");
    assert.equal(setting("internet_type"), "0");
    assert.equal(setting("internet_ppp_type"), "0");
    assert.equal(setting("wan_pppoe_username"), "alice@example.net");
    assert.equal(setting("wan_pppoe_passwd"), "s3cret pass");
    assert.equal(setting("wan_pppoe_idletime"), "300");
    assert.equal(setting("wan_pppoe_demand"), "1");
    assert.equal(setting("wan_endis_dod"), "1");

    // Shown again; applying without typing a password keeps it.
    frame = await internetSetup(page);
    assert.equal(await frame.locator("#type_pppoe").isChecked(), true);
    assert.equal(await frame.locator("#ppp_user").inputValue(), "alice@example.net");
    assert.equal(await frame.locator("#ppp_pass").inputValue(), "");
    assert.equal(await frame.locator("#idle_minutes").inputValue(), "5");
    await frame.locator("#dial_mode").selectOption("0");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_pppoe_demand") === "0"), "the dial mode was not stored");
    assert.equal(setting("wan_pppoe_passwd"), "s3cret pass");

    frame = await internetSetup(page);
    await frame.locator("#assign_static").check();
    await frame.locator("#ether_ipaddr").fill("198.51.100.20");
    await frame.locator("#ether_subnet").fill("255.255.255.0");
    await frame.locator("#ether_gateway").fill("198.51.100.1");
    await frame.locator("#ether_dnsaddr1").fill("198.51.100.53");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_proto") === "static"), "the fixed address was not stored");
    assert.equal(setting("internet_type"), "1");
    assert.equal(setting("wan_ipaddr"), "198.51.100.20");
    assert.equal(setting("wan_pppoe_username"), "alice@example.net");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The two tunnel types share the page's fields; each form names them its
// own way, and the router keeps them under the type's keys.
test("internet: PPTP and L2TP with a server and a fixed local address", async () => {
  const cases = [
    { radio: "#type_pptp", proto: "pptp", ppp_type: "1", user: "wan_pptp_username", server: "wan_pptp_server_ip",
      local: "wan_pptp_local_ip", mask: "wan_pptp_eth_mask", assign: "wan_pptp_wan_assign",
      idle: "wan_pptp_idle_time", demand: "wan_pptp_demand" },
    { radio: "#type_l2tp", proto: "l2tp", ppp_type: "4", user: "wan_l2tp_username", server: "wan_l2tp_server_ip",
      local: "wan_l2tp_local_ip", mask: "wan_l2tp_eth_mask", assign: "wan_l2tp_wan_assign",
      idle: "wan_l2tp_idle_time", demand: "wan_l2tp_demand" },
  ];
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    for (const c of cases) {
      const frame = await internetSetup(page);
      await frame.locator(c.radio).check();
      assert.equal(await frame.locator("#tunnel_server").isVisible(), true, c.proto);
      assert.equal(await frame.locator("#ether_ipaddr").isVisible(), false, c.proto);
      await frame.locator("#ppp_user").fill("bob-" + c.proto);
      await frame.locator("#dial_mode").selectOption("1");
      await frame.locator("#idle_minutes").fill("2");
      await frame.locator("#tunnel_fixed").check();
      await frame.locator("#tunnel_ip").fill("10.64.0.9");
      await frame.locator("#tunnel_mask").fill("255.255.0.0");
      // A server name with a blank in it is refused by the page.
      await frame.locator("#tunnel_server").fill("vpn provider.example");
      await frame.locator("#apply_button").click();
      assert.equal(await frame.locator(".field-error").textContent(), "Enter a valid server address or host name.");
      await frame.locator("#tunnel_server").fill("vpn." + c.proto + ".example.net");
      await frame.locator("#apply_button").click();
      assert.ok(await waitFor(() => setting("wan_proto") === c.proto), c.proto + " was not stored");
      assert.equal(setting("internet_ppp_type"), c.ppp_type);
      assert.equal(setting(c.user), "bob-" + c.proto);
      assert.equal(setting(c.server), "vpn." + c.proto + ".example.net");
      assert.equal(setting(c.assign), "1");
      assert.equal(setting(c.local), "10.64.0.9");
      assert.equal(setting(c.mask), "255.255.0.0");
      assert.equal(setting(c.idle), "120");
      assert.equal(setting(c.demand), "1");
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("internet: the WAN options turn SPI off, name a DMZ server and change the MTU", async () => {
  store("internet_type", "1");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await openFromMenu(page, "WAN_wan.htm");
    assert.equal(await frame.locator("#spi_on").isChecked(), true);
    await frame.locator("#spi_on").uncheck();
    await frame.locator("#dmz_on").check();
    // A DMZ server outside the LAN is refused by the page.
    await frame.locator("#dmz_ip").fill("10.0.0.5");
    await frame.locator("#apply_button").click();
    assert.equal(await frame.locator(".field-error").textContent(), "Enter a DMZ server address in the local network.");
    await frame.locator("#dmz_ip").fill("192.168.1.50");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("dmz_ipaddr") === "192.168.1.50"), "the DMZ server was not stored");
    assert.equal(setting("wan_endis_spi"), "0");
    assert.equal(setting("wan_endis_dmz"), "1");

    frame = await openFromMenu(page, "WAN_wan.htm");
    assert.equal(await frame.locator("#spi_on").isChecked(), false);
    assert.equal(await frame.locator("#dmz_ip").inputValue(), "192.168.1.50");

    // A new MTU goes to the connection type in use; the page that waits for
    // the restarted connection leads back to the options.
    assert.equal(await frame.locator("#mtu_size").inputValue(), setting("wan_dhcp_mtu") || "1500");
    await frame.locator("#mtu_size").fill("1400");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_dhcp_mtu") === "1400"), "the MTU was not stored");
    await page.waitForFunction(() => {
      const doc = document.getElementById("formframe")?.contentDocument;
      return doc?.readyState === "complete" && doc.getElementById("mtu_size")?.value === "1400";
    });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The connection test pings with the settings the router holds and the
// page says what came of it when it shows again.
test("internet: the connection test reports no answer, then the Internet reached", async () => {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  // Clicks Test and waits for the page to show again with a result (the
  // page that posted is marked, so that its own result does not count).
  const runTest = async (frame) => {
    await frame.locator("body").evaluate(() => { window.posted_test = true; });
    await frame.locator("#test_button").click();
    await page.waitForFunction(() => {
      const doc = document.getElementById("formframe")?.contentDocument;
      const note = doc?.getElementById("test_result");
      return doc?.readyState === "complete" && !doc.defaultView.posted_test && note && !note.hidden;
    });
    return page.frameLocator("#formframe");
  };
  try {
    rmSync(device("/sim/ping-answer"), { force: true });
    let frame = await internetSetup(page);
    assert.equal(await frame.locator("#test_result").isVisible(), false, "a result before any test");
    frame = await runTest(frame);
    assert.match(await frame.locator("#test_result").textContent(), /could not reach the Internet/);

    // With a name server known the router pings the host by name; the
    // simulated device answers it from sim/ping-answer.
    writeFileSync(device("/tmp/resolv.conf"), "nameserver 203.0.113.53\n");
    writeFileSync(device("/sim/ping-answer"),
      "PING www.example.net (203.0.113.80): 56 data bytes\n64 bytes from 203.0.113.80: seq=0 ttl=52 time=9.1 ms\n");
    frame = await runTest(frame);
    assert.equal(await frame.locator("#test_result").textContent(), "The router reached the Internet.");
    assert.match(journal(), /ping -c 4 /);
    assert.deepEqual(errors, []);
  } finally {
    rmSync(device("/sim/ping-answer"), { force: true });
    rmSync(device("/tmp/resolv.conf"), { force: true });
    await context.close();
  }
});

// Two PPPoE logins at once: both sessions are stored, the passwords only
// when typed, and each session is connected or disconnected on its own.
test("internet: two PPPoE sessions are set up, shown again and switched", async () => {
  store("wan_proto", "dhcp");
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await openFromMenu(page, "BAS_mulpppoe.htm");
    assert.equal(await frame.locator("#status_box").isVisible(), false, "status of sessions not in use");
    assert.equal(await frame.locator("#user2").isVisible(), false);
    await frame.locator("#user1").fill("first@isp.example");
    await frame.locator("#pass1").fill("one-secret");
    await frame.locator("#dns_manual1").check();
    await frame.locator("#dns1_1").fill("198.51.100.53");
    await frame.locator("#session2_on").check();
    await frame.locator("#carries").selectOption("1");
    await frame.locator("#user2").fill("second@isp.example");
    await frame.locator("#pass2").fill("two-secret");
    // An MTU the second session cannot use is refused by the page.
    await frame.locator("#mtu2").fill("1500");
    await frame.locator("#apply_button").click();
    assert.equal(await frame.locator(".field-error").textContent(), "Enter an MTU size from 616 to 1492.");
    await frame.locator("#mtu2").fill("1454");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_proto") === "mulpppoe1"), "the sessions were not stored");
    assert.equal(setting("internet_ppp_type"), "3");
    assert.equal(setting("wan_mulpppoe1_username"), "first@isp.example");
    assert.equal(setting("wan_mulpppoe1_passwd"), "one-secret");
    assert.equal(setting("wan_mulpppoe1_dns_assign"), "1");
    assert.equal(setting("wan_ether_dns1"), "198.51.100.53");
    assert.equal(setting("wan_enable_session2"), "1");
    assert.equal(setting("wan_mulpppoe2_username"), "second@isp.example");
    assert.equal(setting("wan_mulpppoe2_east_username"), "second@isp.example");
    assert.equal(setting("wan_mulpppoe2_password"), "two-secret");
    assert.equal(setting("wan_mulpppoe2_mtu"), "1454");

    // Session 1 is up, session 2 is not; applying without typing keeps both
    // passwords, which never reach the page.
    mkdirSync(device("/etc/ppp"), { recursive: true });
    writeFileSync(device("/etc/ppp/pppoe1-status"), "1\n");
    writeFileSync(device("/etc/ppp/pppoe1-ip"), "203.0.113.41\n");
    writeFileSync(device("/etc/ppp/pppoe2-status"), "0\n");
    writeFileSync(device("/tmp/port_status"), "1\n");
    frame = await openFromMenu(page, "BAS_mulpppoe.htm");
    const html = await frame.locator("body").innerHTML();
    assert.equal(html.includes("one-secret") || html.includes("two-secret"), false, "a stored password is in the page");
    assert.equal(await frame.locator("#user2").inputValue(), "second@isp.example");
    assert.equal(await frame.locator("#state1").textContent(), "Connected");
    assert.equal(await frame.locator("#state2").textContent(), "Not connected");
    assert.match(await frame.locator("#status_box").textContent(), /203\.0\.113\.41/);
    await frame.locator("#user1").fill("renamed@isp.example");
    await frame.locator("#apply_button").click();
    assert.ok(await waitFor(() => setting("wan_mulpppoe1_username") === "renamed@isp.example"), "not stored again");
    assert.equal(setting("wan_mulpppoe1_passwd"), "one-secret");
    assert.equal(setting("wan_mulpppoe2_password"), "two-secret");

    frame = await openFromMenu(page, "BAS_mulpppoe.htm");
    await frame.locator("#link1").click();
    assert.ok(await waitFor(() => /pppoe-session1 stop/.test(journal())), "session 1 was not disconnected");
    frame = await openFromMenu(page, "BAS_mulpppoe.htm");
    await frame.locator("#link2").click();
    assert.ok(await waitFor(() => /pppoe-session2 start/.test(journal())), "session 2 was not connected");
    assert.deepEqual(errors, []);
  } finally {
    for (const f of ["/etc/ppp/pppoe1-status", "/etc/ppp/pppoe1-ip", "/etc/ppp/pppoe2-status", "/tmp/port_status"])
      rmSync(device(f), { force: true });
    await context.close();
  }
});
