#pragma once
// What a reader, writer or exporter answers: success, or failure with its reason (in Russian
// where an operator or the journal may see it). Classes that keep state between calls
// (ChromImage, MethodEngine, TExcelModule) return bool and keep the reason in errorString();
// functions return a Result. Exceptions are for broken preconditions only (Precondition.h).

#include <string>
#include <utility>

namespace base {

class [[nodiscard]] Result {
public:
    // Success.
    Result() = default;
    static Result failure(std::string reason) {
        Result r;
        r.ok_ = false;
        r.error_ = std::move(reason);
        return r;
    }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Empty after a success.
    const std::string& errorString() const { return error_; }

private:
    bool ok_ = true;
    std::string error_;
};

}  // namespace base
