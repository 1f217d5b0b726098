#pragma once
// The one family of exceptions through which the program reports failures. Objects are thrown by
// value and caught as Exception by reference; clone and rethrow let a holder of such a reference
// copy or re-throw the object without losing its class.
#include <cstdint>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(const std::u16string& message, int32_t code = 0);
    // Deep copy: the nested cause is cloned, so each object owns its whole chain.
    Exception(const Exception& other);
    // Records a copy of `cause` as the nested exception that led to this one.
    Exception(const std::u16string& message, int32_t code, const Exception& cause);
    // An exception never changes after construction.
    Exception& operator=(const Exception&) = delete;
    ~Exception() override;

    // The kind name, never the message, so a generic handler still shows what happened.
    const char* what() const noexcept override;
    virtual const char* name() const noexcept;
    // The run-time type name of the most derived class, as the compiler spells it.
    virtual const char* typeName() const noexcept;
    virtual Exception* clone() const;
    [[noreturn]] virtual void rethrow() const;

    const std::u16string& message() const noexcept { return message_; }
    int32_t code() const noexcept { return code_; }
    const Exception* nested() const noexcept { return nested_; }

private:
    std::u16string message_;
    Exception* nested_;
    int32_t code_;
};

class RuntimeException : public Exception {
public:
    explicit RuntimeException(const std::u16string& message, int32_t code = 0);
    RuntimeException(const RuntimeException& other) = default;
    RuntimeException(const std::u16string& message, int32_t code, const Exception& cause);
    const char* name() const noexcept override;
    RuntimeException* clone() const override;
    [[noreturn]] void rethrow() const override;
};

class NotFoundException : public RuntimeException {
public:
    explicit NotFoundException(const std::u16string& message, int32_t code = 0);
    NotFoundException(const NotFoundException& other) = default;
    NotFoundException(const std::u16string& message, int32_t code, const Exception& cause);
    const char* name() const noexcept override;
    NotFoundException* clone() const override;
    [[noreturn]] void rethrow() const override;
};

class SystemException : public RuntimeException {
public:
    explicit SystemException(const std::u16string& message, int32_t code = 0);
    SystemException(const SystemException& other) = default;
    SystemException(const std::u16string& message, int32_t code, const Exception& cause);
    const char* name() const noexcept override;
    SystemException* clone() const override;
    [[noreturn]] void rethrow() const override;
};

class IOException : public RuntimeException {
public:
    explicit IOException(const std::u16string& message, int32_t code = 0);
    IOException(const IOException& other) = default;
    IOException(const std::u16string& message, int32_t code, const Exception& cause);
    const char* name() const noexcept override;
    IOException* clone() const override;
    [[noreturn]] void rethrow() const override;
};

class FileException : public IOException {
public:
    explicit FileException(const std::u16string& message, int32_t code = 0);
    FileException(const FileException& other) = default;
    FileException(const std::u16string& message, int32_t code, const Exception& cause);
    const char* name() const noexcept override;
    FileException* clone() const override;
    [[noreturn]] void rethrow() const override;
};

class PathNotFoundException : public FileException {
public:
    explicit PathNotFoundException(const std::u16string& message, int32_t code = 0);
    PathNotFoundException(const PathNotFoundException& other) = default;
    PathNotFoundException(const std::u16string& message, int32_t code, const Exception& cause);
    const char* name() const noexcept override;
    PathNotFoundException* clone() const override;
    [[noreturn]] void rethrow() const override;
};
