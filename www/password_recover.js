// The recovery result page's script: it shows the administrator's name and
// password, which the page carries encoded with its one-time key (str1, str2
// and numbers). Within the key's length each character was shifted by the
// code of the key's digit at its place into the printable range; the page
// reverses that and reads the result as UTF-8.
function recovered_text(encoded, key) {
  var text;
  try {
    text = atob(encoded);
  } catch (e) {
    return "";
  }
  var out = "";
  for (var i = 0; i < text.length; i++) {
    if (i >= key.length) {
      out += text.charAt(i);
      continue;
    }
    var c = ((text.charCodeAt(i) - 33 - key.charCodeAt(i)) % 94 + 94) % 94;
    while (c < 32) c += 94;
    out += String.fromCharCode(c);
  }
  try {
    return decodeURIComponent(escape(out));
  } catch (e) {
    return out;
  }
}

function display_account_info() {
  document.getElementById("username").textContent = recovered_text(str1, numbers);
  document.getElementById("password").textContent = recovered_text(str2, numbers);
}
