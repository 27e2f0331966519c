// The SOAP envelope reader: the input elements of the action element in a
// request body, as named texts. Our own small reader, not a general XML
// parser: it reads only the declared body, at most kEnvelopeMax bytes of it,
// and takes each value as the raw text between its tags (entities are not
// decoded, white space is kept), which is what the app sends and what every
// handler expects.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/body.h"

namespace orvik::soap {

// Body bytes the reader looks at; the rest of the body is discarded.
inline constexpr std::size_t kEnvelopeMax = 32767;
// Input elements kept; later ones are not seen by handlers.
inline constexpr std::size_t kItemsMax = 32;

// One input element: its local name (namespace prefix dropped) and the raw
// text between its start and closing tags ("" for a self-closing element).
struct SoapItem {
  std::string name;
  std::string value;
  bool operator==(const SoapItem&) const = default;
};

using SoapItems = std::vector<SoapItem>;

// The items of an envelope text, in body order. The text ends at its first
// NUL byte.
SoapItems parse_soap_text(std::string_view text);

// Reads at most min(declared length, kEnvelopeMax) bytes of the body a line
// at a time, discards the rest of the body, and parses what was read.
SoapItems read_soap_items(core::BodyInput& body);

// The value of the first item called `name`; nullopt when there is none.
std::optional<std::string_view> soap_item(std::string_view name, const SoapItems& items);

}  // namespace orvik::soap
