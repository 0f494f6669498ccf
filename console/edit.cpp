// The edit routines: the prompt in rows 5 and 6 of the current window, the typed text converted
// (a decimal comma read as the point) and stored at once, the prompt asked again for text that does not convert, the old value put
// back on empty input.
#include "console/edit.h"

#include "console/crt.h"
#include "console/numbers.h"
#include "real6/extended.h"

namespace console {

namespace {

constexpr std::size_t kLabelLength = 12;
constexpr std::size_t kInputLength = 12;
constexpr std::string_view kBlanks69 =
    "                                                                     ";
static_assert(kBlanks69.size() == 69);

// Shows the prompt and reads one line; its first 12 characters are the input text.
PString<kInputLength> Prompt(std::string_view label) {
  GotoXY(27, 6);
  Write("(ENTER uden input = skip input)");
  // The blanks run on past the window's right edge into row 6, as they always have.
  GotoXY(15, 5);
  Write(kBlanks69);
  GotoXY(15, 5);
  Write(label.substr(0, kLabelLength));
  Write(" = ");
  return ReadLine();
}

// The loop shared by all three routines: store(text) converts, stores the result (0 when the
// conversion failed) and tells whether it succeeded.
template <typename Variable, typename Store>
void Edit(std::string_view label, Variable& variable, Store store) {
  const Variable old = variable;
  for (;;) {
    const PString<kInputLength> input = Prompt(label);
    const bool converted = store(input.view());
    if (input.empty()) {
      variable = old;
      return;
    }
    if (converted) return;
  }
}

template <typename Integer>
void EditInteger(std::string_view label, Integer& variable) {
  Edit(label, variable, [&variable](std::string_view text) {
    const IntegerParse parsed = ParseInteger(text);
    // The low bits of the 32-bit result, as the old assignment kept them.
    variable = static_cast<Integer>(static_cast<std::uint32_t>(parsed.value));
    return parsed.errorPos == 0;
  });
}

}  // namespace

void InputReal(std::string_view label, real6::Real6& variable) {
  Edit(label, variable, [&variable](std::string_view text) {
    const RealParse parsed = ParseTypedReal(text);
    variable = parsed.value;
    // ParseReal fails for a value beyond Real6; checked here too so that no overflow mark
    // can ever reach a parameter.
    if (parsed.errorPos == 0 && !real6::Usable(variable)) {
      variable = 0.0_ext;
      return false;
    }
    return parsed.errorPos == 0;
  });
}

void InputByte(std::string_view label, std::int8_t& variable) { EditInteger(label, variable); }
void InputByte(std::string_view label, std::uint8_t& variable) { EditInteger(label, variable); }
void InputWord(std::string_view label, std::uint16_t& variable) { EditInteger(label, variable); }

}  // namespace console
