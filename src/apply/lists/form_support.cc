#include "apply/lists/form_support.h"

#include "apply/lists/list_records.h"
#include "core/config.h"
#include "core/request_context.h"

namespace orvik::apply {

void refuse_submission() { core::request().status_override = 400; }

void store_edit_index(FieldList fields, std::string_view field, std::string_view index_key,
                      std::string_view list) {
  auto value = form_value(field, fields);
  if (!value) return;
  auto row = row_number(value);
  if (!row || !rows_in_list(list, *row)) {
    refuse_submission();
    return;
  }
  core::config_set(index_key, *value);
}

std::optional<int> edit_row(std::string_view index_key, std::string_view list) {
  auto row = row_number(core::config_get(index_key));
  if (!row || !rows_in_list(list, *row)) return std::nullopt;
  return row;
}

}  // namespace orvik::apply
