// Password recovery in a real browser: a cancelled login prompt leads to the
// recovery start page; the administrator sets the recovery questions on the
// Set Password page, and later, without the password, gets it back with the
// serial number and the answers; a second LAN client (a second web server on
// the same device root, posing as another address) can neither finish that
// recovery nor see its result; five wrong tries refuse a client. Started by
// tests/browser/run, which sets the environment.
import { after, afterEach, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const CONFIG = process.env.ORVIK_CONFIG;
const HTTPD = path.join(path.dirname(CONFIG), "orvik-httpd");
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 15000;
const SERIAL = readFileSync(path.join(ROOT, "sim/boardinfo"), "utf8").match(/^sn=(.*)$/m)[1];
const RECOVERY_KEYS = ["enable_password_recovery", "PWD_question1", "PWD_question2", "PWD_answer1", "PWD_answer2",
                       "serial_num_match", "security_answer_match", "enter_sn_again", "last_error_sn",
                       "enter_answer_again"];
const RECOVERY_FILES = ["tmp/matched_sn", "tmp/recovery_attempts"];

let browser;
const servers = [];

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
});

after(async () => {
  await browser?.close();
  for (const server of servers) server.kill();
});

// Every test leaves the device as the other test files expect it: no
// recovery set up, none under way, no client refused.
afterEach(() => {
  for (const key of RECOVERY_KEYS) config("unset", key);
  for (const file of RECOVERY_FILES) rmSync(path.join(ROOT, file), { force: true });
});

function config(...args) {
  return execFileSync(CONFIG, args, { env: { ...process.env, ORVIK_ROOT: ROOT } }).toString().trim();
}

function setUpRecovery() {
  const settings = { enable_password_recovery: "1", PWD_question1: "2", PWD_answer1: "Rex",
                     PWD_question2: "5", PWD_answer2: "Lisbon" };
  for (const [key, value] of Object.entries(settings)) config("set", key, value);
}

// A web server of its own for another LAN client: the same device root,
// another client address.
async function serverFor(address) {
  const server = spawn(HTTPD, ["--root", ROOT, "--port", "0", "--client-addr", address],
                       { stdio: ["ignore", "ignore", "pipe"] });
  servers.push(server);
  let log = "";
  const port = await new Promise((resolve, reject) => {
    server.stderr.on("data", (chunk) => {
      log += chunk;
      const m = log.match(/listening on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(m[1]);
    });
    server.on("exit", () => reject(new Error("orvik-httpd for " + address + " ended: " + log)));
  });
  return "http://127.0.0.1:" + port;
}

// A browser without the password (or with `who`'s). Dialogs are recorded and
// accepted; script errors are collected.
async function visitor(who) {
  const options = who ? { httpCredentials: { ...who, send: "always" } } : {};
  const context = await browser.newContext(options);
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const dialogs = [];
  const errors = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.message());
    return dialog.accept();
  });
  page.on("pageerror", (error) => errors.push(error.message));
  return { context, page, dialogs, errors };
}

async function typeSerial(page, serial) {
  await page.locator("#serial_num").fill(serial);
  await Promise.all([page.waitForNavigation(), page.locator("input[type=submit]").click()]);
  await page.waitForLoadState("load");
}

async function answer(page, first, second) {
  await page.locator("#answer1").fill(first);
  await page.locator("#answer2").fill(second);
  await Promise.all([page.waitForNavigation(), page.locator("input[type=submit]").click()]);
  await page.waitForLoadState("load");
}

async function waitForDialog(dialogs, count) {
  const deadline = Date.now() + SETTLE_MS;
  while (dialogs.length < count && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
  return dialogs[count - 1];
}

// A person who cancels the login prompt sees the challenge's page, whose
// script goes to /unauth.cgi. A browser driven here cannot cancel a prompt,
// so it fails the login instead until the router answers with that page
// itself (after three challenges in a row, a 200).
async function failLoginUntilRecoveryPage(page) {
  for (let i = 0; i < 8 && !/\/unauth\.cgi$/.test(page.url()); i++) {
    try {
      await page.goto(BASE + "/");
    } catch (e) {
      // Refused, or the router's page already moved on to /unauth.cgi.
      assert.match(e.message, /ERR_INVALID_AUTH_CREDENTIALS|interrupted by another navigation/);
    }
  }
  await page.waitForURL(/\/unauth\.cgi$/);
}

test("a cancelled or failed login leads to the recovery start page", async () => {
  const { context, page, errors } = await visitor({ username: "admin", password: "forgotten" });
  try {
    await failLoginUntilRecoveryPage(page);
    // Texts are in the device's current language (another test may have
    // switched it): the page is told by its parts.
    const unauthorized = await page.locator("#tip").innerText();
    assert.notEqual(unauthorized, "");
    assert.doesNotMatch(await page.locator("body").innerText(), /Not Implemented/);
    assert.equal(await page.locator("#recovery").isVisible(), false);  // recovery is off

    setUpRecovery();
    await page.reload();
    assert.notEqual(await page.locator("#tip").innerText(), unauthorized);  // the recovery heading
    assert.equal(await page.locator("#serial_num").isVisible(), true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("the administrator sets the questions, then recovers the forgotten password", async () => {
  const admin = await visitor(ADMIN);
  try {
    await admin.page.goto(BASE + "/adv_index.htm");
    await admin.page.locator("#sidemenu a[data-page~='PWD_passwd.htm']").click();
    const frame = admin.page.frameLocator("#formframe");
    // The page fills its lists and switches when it has loaded; ticking the
    // switch before that would be undone.
    await frame.locator("#question1 option[value='2']").waitFor({ state: "attached" });
    await frame.locator("#recovery_on").check();
    await frame.locator("#question1").selectOption("2");
    await frame.locator("#answer1").fill("Rex");
    await frame.locator("#question2").selectOption("5");
    await frame.locator("#answer2").fill("Lisbon");

    // A wrong current password changes neither the password nor the answers.
    await frame.locator("#old_password").fill("not it");
    await frame.locator("#apply_button").click();
    await frame.locator(".form-error.shown").waitFor();  // check_passwd.htm
    assert.equal(await frame.locator("#old_password").count(), 0);
    assert.equal(config("get", "PWD_answer1"), "");
    await frame.locator(".actions input.button-primary").click();

    await frame.locator("#recovery_on:checked").waitFor();  // the switch was kept
    await frame.locator("#question1").selectOption("2");
    await frame.locator("#answer1").fill("Rex");
    await frame.locator("#question2").selectOption("5");
    await frame.locator("#answer2").fill("Lisbon");
    await frame.locator("#old_password").fill("password");
    await frame.locator("#apply_button").click();
    await frame.locator("#saved_note.shown").waitFor();
    assert.equal(config("get", "PWD_answer1"), "Rex");
    assert.equal(config("get", "http_passwd"), "password");
    assert.deepEqual(admin.errors, []);
  } finally {
    await admin.context.close();
  }

  const { context, page, dialogs, errors } = await visitor();
  try {
    await page.goto(BASE + "/unauth.cgi");
    await typeSerial(page, SERIAL.toLowerCase());
    // The chosen questions, in the page's language.
    const questions = await page.evaluate(() => [QUESTIONS1[1], QUESTIONS2[4]]);
    assert.equal(await page.locator("#question1").innerText(), questions[0]);
    assert.equal(await page.locator("#question2").innerText(), questions[1]);
    assert.notEqual(questions[0], "");

    await answer(page, "Fido", "Oslo");
    assert.notEqual(await waitForDialog(dialogs, 1), undefined);  // the answers do not match
    assert.equal(await page.locator("#answer1").inputValue(), "");  // nothing typed comes back

    await answer(page, "rex", "LISBON");
    await page.locator("#password").filter({ hasText: /./ }).waitFor();
    assert.equal(await page.locator("#username").innerText(), "admin");
    assert.equal(await page.locator("#password").innerText(), "password");
    assert.equal(config("get", "random_number"), "");

    await Promise.all([page.waitForNavigation(), page.locator("input[onclick*='goodbye.html']").click()]);
    assert.match(page.url(), /\/goodbye\.html$/);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a second client can neither finish nor see another client's recovery", async () => {
  setUpRecovery();
  const other = await serverFor("192.168.1.3");
  const owner = await visitor();
  const intruder = await visitor();
  try {
    await owner.page.goto(BASE + "/unauth.cgi");
    await typeSerial(owner.page, SERIAL);
    await owner.page.locator("#answer1").waitFor();

    // The other client posts the right answers as the question page would.
    await intruder.page.goto(other + "/unauth.cgi");
    const posted = intruder.page.waitForResponse((r) => r.url().includes("/recover.cgi"));
    await intruder.page.evaluate(() => {
      const form = document.createElement("form");
      form.method = "post";
      form.action = "/recover.cgi?/securityquestions.cgi";
      for (const [name, value] of [["submit_flag", "security_question"], ["answer1", "Rex"], ["answer2", "Lisbon"]]) {
        const input = document.createElement("input");
        input.type = "hidden";
        input.name = name;
        input.value = value;
        form.appendChild(input);
      }
      document.body.appendChild(form);
      form.submit();
    });
    assert.equal((await posted).status(), 200);
    // Sent back to the start page.
    await intruder.page.waitForURL(/\/unauth\.cgi$/);
    await intruder.page.locator("#serial_num").waitFor();
    assert.equal(config("get", "security_answer_match"), "");

    // Nor can it read the result page.
    await intruder.page.goto(other + "/passwordrecovered.cgi");
    await intruder.page.waitForURL(/\/unauth\.cgi$/);
    assert.equal(config("get", "serial_num_match"), "1");  // the owner's recovery goes on

    await answer(owner.page, "Rex", "Lisbon");
    assert.equal(await owner.page.locator("#password").innerText(), "password");
    assert.deepEqual(owner.errors, []);
    assert.deepEqual(intruder.errors, []);
  } finally {
    await owner.context.close();
    await intruder.context.close();
  }
});

test("five wrong serial numbers refuse a client for five minutes, and only that client", async () => {
  setUpRecovery();
  const guesser = await serverFor("192.168.1.4");
  const { context, page, dialogs } = await visitor();
  const owner = await visitor();
  try {
    await page.goto(guesser + "/unauth.cgi");
    for (let i = 1; i <= 5; i++) {
      await typeSerial(page, "WRONG" + i);
      await page.waitForURL(/\/unauth\.cgi$/);
      assert.notEqual(await waitForDialog(dialogs, i), undefined);  // the number does not match
    }
    // The right number now gets the same answer as a wrong one.
    await typeSerial(page, SERIAL);
    await page.waitForURL(/\/unauth\.cgi$/);
    assert.equal(await waitForDialog(dialogs, 6), dialogs[0]);
    assert.equal(await page.locator("#answer1").count(), 0);

    await owner.page.goto(BASE + "/unauth.cgi");
    await typeSerial(owner.page, SERIAL);
    await owner.page.locator("#answer1").waitFor();
  } finally {
    await context.close();
    await owner.context.close();
  }
});
