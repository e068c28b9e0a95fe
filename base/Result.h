#pragma once
// What a reader gives back: the value, or why there is none. Every reader of outside input (files, texts,
// scripts) answers with one of these; the reason is an enum of the reader's own so callers can tell faults
// apart without parsing the message.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace base {

template <class Reason> struct Failure {
    Reason reason;
    std::string message; // for the log: what was wrong and where
};

template <class T, class Reason> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<Reason> failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    static Result fail(Reason reason, std::string message) {
        return Result(Failure<Reason>{reason, std::move(message)});
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Failure<Reason>& failure() const {
        assert(!ok());
        return std::get<1>(state_);
    }
    Reason reason() const { return failure().reason; }
    const std::string& message() const { return failure().message; }

private:
    std::variant<T, Failure<Reason>> state_;
};

} // namespace base
