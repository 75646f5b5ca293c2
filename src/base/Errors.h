#pragma once
// Every failure the user can see is an exception carrying the exact text the
// default error box shows. One small hierarchy, caught only by the shell's
// handler guard.

#include <cstdint>
#include <stdexcept>
#include <string>

class GlidepaneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value does not fit the integer type it is stored in.
class RangeCheckError : public GlidepaneError {
public:
    RangeCheckError() : GlidepaneError("Range check error") {}
};

// A 64-bit product or a magnitude that does not fit.
class IntegerOverflowError : public GlidepaneError {
public:
    IntegerOverflowError() : GlidepaneError("Integer overflow") {}
};

// A negative number below the 64-bit range read by TextToInt32.
class InvalidFloatError : public GlidepaneError {
public:
    InvalidFloatError() : GlidepaneError("Invalid floating point operation") {}
};

// A text that is not a valid integer; pairText is shown with its "$" prefix,
// e.g. ConvertError("$zz") reads "''$zz'' is not a valid integer value".
class ConvertError : public GlidepaneError {
public:
    explicit ConvertError(const std::string& pairText)
        : GlidepaneError("''" + pairText + "'' is not a valid integer value") {}
};

// Errors of the connection to the timing program, worded as the TCP client words them.
class ConnectionError : public GlidepaneError {
public:
    using GlidepaneError::GlidepaneError;
};

class ConnectionClosedError : public ConnectionError {
public:
    ConnectionClosedError() : ConnectionError("Connection Closed Gracefully.") {}
};

class MaxLineLengthError : public ConnectionError {
public:
    MaxLineLengthError() : ConnectionError("Max line length exceeded.") {}
};

class ConnectTimeoutError : public ConnectionError {
public:
    ConnectTimeoutError() : ConnectionError("Connect timed out.") {}
};

class SocketError : public ConnectionError {
public:
    SocketError(int code, const std::string& systemText)
        : ConnectionError("Socket Error # " + std::to_string(code) + "\r\n" + systemText) {}
};

// The TCP client refusing an empty host or port 0: an error with no text.
class EmptyError : public GlidepaneError {
public:
    EmptyError() : GlidepaneError("") {}
};
