// DataResult: the outcome of a store operation, a value or a DataError.
//
// Store operations never throw and never stop the app: a failed open, fetch,
// count, save or batch delete hands back a DataError with a message the
// caller can log.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kit {

struct DataError {
    std::string message;
    // Why a store could not be opened: its file is not a readable store
    // (corrupt, damaged or not a database), or it cannot be written where it
    // lies (read-only or full disk, a folder in the way).
    enum class Kind { Other, Unreadable, Unwritable };
    Kind kind = Kind::Other;
};

template <class T>
class DataResult {
public:
    DataResult(T value) : outcome(std::move(value)) { }
    DataResult(DataError error) : outcome(std::move(error)) { }

    bool ok() const { return outcome.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() { return std::get<0>(outcome); }
    const T& value() const { return std::get<0>(outcome); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !ok().
    const DataError& error() const { return std::get<1>(outcome); }

private:
    std::variant<T, DataError> outcome;
};

} // namespace kit
