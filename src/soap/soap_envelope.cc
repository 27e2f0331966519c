#include "soap/soap_envelope.h"

#include <algorithm>

namespace orvik::soap {
namespace {

constexpr std::string_view kBodyTag = ":Body>";

// An element's name as written: up to its '>' and cut at a blank.
std::string_view tag_name(std::string_view inside) {
  return inside.substr(0, inside.find(' '));
}

}  // namespace

SoapItems parse_soap_text(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  SoapItems items;
  std::size_t at = text.find(kBodyTag);
  if (at == std::string_view::npos) return items;

  // The action element: its closing tag ends the list.
  std::size_t lt = text.find('<', at);
  if (lt == std::string_view::npos) return items;
  std::size_t gt = text.find('>', lt);
  if (gt == std::string_view::npos || text[gt - 1] == '/') return items;
  const std::string closing = "</" + std::string(tag_name(text.substr(lt + 1, gt - lt - 1)));

  std::size_t pos = gt + 1;
  while (items.size() < kItemsMax) {
    lt = text.find('<', pos);
    if (lt == std::string_view::npos || text.substr(lt).starts_with(closing)) break;
    gt = text.find('>', lt);
    if (gt == std::string_view::npos) break;
    std::string_view name = tag_name(text.substr(lt + 1, gt - lt - 1));
    if (auto colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    // "<NewX/>" and "<NewX attr='1' />" alike: present, empty.
    if (text[gt - 1] == '/') {
      if (name.ends_with('/')) name.remove_suffix(1);
      items.push_back({std::string(name), {}});
      pos = gt + 1;
      continue;
    }
    // The value runs to the last closing tag of the local name, wherever
    // it stands in the rest of the text.
    const std::string close = "</" + std::string(name) + ">";
    std::size_t end = text.rfind(close);
    if (end == std::string_view::npos || end < gt + 1) break;
    items.push_back({std::string(name), std::string(text.substr(gt + 1, end - gt - 1))});
    pos = end + close.size();
  }
  return items;
}

SoapItems read_soap_items(core::BodyInput& body) {
  const std::size_t want =
      static_cast<std::size_t>(std::min<long long>(body.remaining(), kEnvelopeMax));
  std::string text;
  text.reserve(want);
  while (text.size() < want && body.read_line(text, want - text.size()) > 0) {
  }
  body.drain();
  return parse_soap_text(text);
}

std::optional<std::string_view> soap_item(std::string_view name, const SoapItems& items) {
  for (const SoapItem& item : items)
    if (item.name == name) return item.value;
  return std::nullopt;
}

}  // namespace orvik::soap
