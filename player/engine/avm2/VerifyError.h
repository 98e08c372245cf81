#pragma once
// A fault of ABC data: a structural one rejects the whole block when it is read, a code one
// surfaces as the script's VerifyError when the method is first called. `id` is the number of
// the format's public error list, so scripts and messages see the same number.
#include <stdexcept>
#include <string>

namespace swf::avm2 {

class VerifyError : public std::runtime_error {
public:
    VerifyError(int id, const std::string& message)
        : std::runtime_error("VerifyError: Error #" + std::to_string(id) + ": " + message),
          id_(id) {}
    int id() const { return id_; }

private:
    int id_;
};

}  // namespace swf::avm2
