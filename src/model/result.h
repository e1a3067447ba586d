// The one shape every operation that can fail answers in (reading and writing files, printing):
// a value, or the reason there is none, in Japanese and ready to show to the user
// ("jyoho.dat の 12 行目: 数値がありません"). Plain C++, so that every layer may use it.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

// Why an operation failed. Returned in place of a value: `return failure{"..."};`.
struct failure {
    std::string detail;
};

template <class T>
class [[nodiscard]] result {
public:
    result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
    result(failure f) : detail_(std::move(f.detail)) {}

    [[nodiscard]] bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when ok.
    [[nodiscard]] const std::string& detail() const { return detail_; }
    [[nodiscard]] failure why() const { return {detail_}; }

    // Only when ok.
    [[nodiscard]] T& value() & {
        assert(ok());
        return *value_;
    }
    [[nodiscard]] const T& value() const& {
        assert(ok());
        return *value_;
    }
    [[nodiscard]] T&& value() && {
        assert(ok());
        return std::move(*value_);
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // A failure never equals a value.
    friend bool operator==(const result& r, const T& v) { return r.ok() && *r.value_ == v; }

private:
    std::optional<T> value_;
    std::string detail_;
};

template <>
class [[nodiscard]] result<void> {
public:
    result() = default;
    result(failure f) : ok_(false), detail_(std::move(f.detail)) {}  // NOLINT

    [[nodiscard]] bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    [[nodiscard]] const std::string& detail() const { return detail_; }
    [[nodiscard]] failure why() const { return {detail_}; }

private:
    bool ok_ = true;
    std::string detail_;
};

// Writes that succeed or fail without a value: saving a data file, say.
using io_result = result<void>;
