// The value that crosses between the page and the host: what a page passes for a
// parameter of any type, and what a method answers.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vexlo {

class Variant {
 public:
  enum class Kind { Empty, Null, Boolean, Int32, Double, Text, Currency, ParamNotFound, Object };

  Variant() = default;  // empty: undefined in script
  Variant(bool value) : value_(value) {}
  Variant(int32_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(std::u16string text) : value_(std::move(text)) {}
  Variant(const char16_t* text) : value_(std::u16string(text)) {}

  static Variant Null() { return Variant(NullTag{}); }
  static Variant ParamNotFound() { return Variant(NotFoundTag{}); }
  // Currency: a 64-bit count of ten-thousandths.
  static Variant Currency(int64_t tenThousandths) { return Variant(CurrencyValue{tenThousandths}); }
  // A script object (an array, a function, ...), carried as the text script gives it.
  static Variant Object(std::u16string textForm) { return Variant(ObjectValue{std::move(textForm)}); }
  // A page number: integral values that fit 32 bits stay integers, all others are doubles.
  static Variant FromNumber(double number);

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool IsEmpty() const { return kind() == Kind::Empty; }

  // Accessors for the kind in hand; any other kind throws std::bad_variant_access.
  bool AsBool() const { return std::get<bool>(value_); }
  int32_t AsInt() const { return std::get<int32_t>(value_); }
  double AsDouble() const { return std::get<double>(value_); }
  const std::u16string& AsText() const { return std::get<std::u16string>(value_); }
  int64_t AsCurrencyTenThousandths() const { return std::get<CurrencyValue>(value_).tenThousandths; }
  const std::u16string& AsObjectText() const { return std::get<ObjectValue>(value_).textForm; }

  // The number a currency, integer or double stands for (the page sees currency so).
  double AsNumber() const;

  // The text form a text parameter receives: empty and parameter-not-found give the
  // empty text, numbers their shortest script form ("1.5", "1e+21"), booleans
  // "true"/"false", null "null", an object the text script gives it.
  std::u16string TextForm() const;

  bool operator==(const Variant&) const = default;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  struct CurrencyValue {
    int64_t tenThousandths;
    bool operator==(const CurrencyValue&) const = default;
  };
  struct NotFoundTag {
    bool operator==(const NotFoundTag&) const = default;
  };
  struct ObjectValue {
    std::u16string textForm;
    bool operator==(const ObjectValue&) const = default;
  };
  explicit Variant(NullTag tag) : value_(tag) {}
  explicit Variant(CurrencyValue value) : value_(value) {}
  explicit Variant(NotFoundTag tag) : value_(tag) {}
  explicit Variant(ObjectValue value) : value_(std::move(value)) {}

  // Order matches Kind.
  std::variant<std::monostate, NullTag, bool, int32_t, double, std::u16string, CurrencyValue, NotFoundTag, ObjectValue>
      value_;
};

// The shortest text that reads back as the same double, written as script writes numbers.
std::u16string NumberText(double number);

}  // namespace vexlo
