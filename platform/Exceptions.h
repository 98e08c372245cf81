#pragma once
// The error kinds the shell's platform raises. Handlers never catch them: the guards around each
// event report them in the error box.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A resource the program should carry is missing.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A file cannot be created.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// Writing to a stream failed.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// A text is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The movie player component refused a call.
class EOleError : public Exception {
public:
    using Exception::Exception;
};
