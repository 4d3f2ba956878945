#pragma once
// The error classes handlers raise. Anything derived from Exception that escapes an
// event handler is caught by the layer and shown by Application->ShowException.

#include <QString>

class Exception {
public:
    explicit Exception(QString message) : message_(std::move(message)) {}
    virtual ~Exception() = default;
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// A text that is not a valid integer (raised by StrToInt).
class EConvertError : public Exception {
    using Exception::Exception;
};

// A file could not be created.
class EFCreateError : public Exception {
    using Exception::Exception;
};

// Writing to a file that was created failed.
class EWriteError : public Exception {
    using Exception::Exception;
};
