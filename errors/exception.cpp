/*
 * Implements exceptions that own a heap copy of their cause, so a whole chain can be copied, kept
 * and thrown again. Copying and wrapping both go through the virtual clone, and the destructor
 * frees what clone made. Each subclass repeats name, clone and rethrow for its own type; one that
 * left out clone or rethrow would be sliced to its base class when copied or thrown again.
 */
#include "errors/exception.h"

#include <typeinfo>

Exception::Exception(const std::u16string& message, int32_t code)
    : message_(message), nested_(nullptr), code_(code) {}

// Cloning the cause runs this constructor again for the next level, so the recursion copies the
// chain until a null cause ends it. Sharing the pointer instead would make two destructors delete
// the same object.
Exception::Exception(const Exception& other)
    : std::exception(other), message_(other.message_),
      nested_(other.nested_ ? other.nested_->clone() : nullptr), code_(other.code_) {}

// The clone keeps the cause's own class and outlives the handler in which the cause was caught.
Exception::Exception(const std::u16string& message, int32_t code, const Exception& cause)
    : message_(message), nested_(cause.clone()), code_(code) {}

// Deleting the cause runs its destructor in turn, which frees the rest of the chain; a null cause
// is a no-op.
Exception::~Exception() {
    delete nested_;
}

// The virtual call picks the subclass's name. The names are string literals, so the pointer stays
// valid after the exception is gone.
const char* Exception::what() const noexcept {
    return name();
}

const char* Exception::name() const noexcept {
    return "Exception";
}

// typeid looks at the object's dynamic type, so subclasses need no override of this one.
const char* Exception::typeName() const noexcept {
    return typeid(*this).name();
}

// The caller owns the returned object and must delete it.
Exception* Exception::clone() const {
    return new Exception(*this);
}

// A throw expression uses the static type, so each class needs its own version to throw its full
// self. What is thrown is a copy with its own chain.
void Exception::rethrow() const {
    throw Exception(*this);
}

RuntimeException::RuntimeException(const std::u16string& message, int32_t code)
    : Exception(message, code) {}

RuntimeException::RuntimeException(const std::u16string& message, int32_t code,
                                   const Exception& cause)
    : Exception(message, code, cause) {}

const char* RuntimeException::name() const noexcept {
    return "Runtime exception";
}

RuntimeException* RuntimeException::clone() const {
    return new RuntimeException(*this);
}

void RuntimeException::rethrow() const {
    throw RuntimeException(*this);
}

NotFoundException::NotFoundException(const std::u16string& message, int32_t code)
    : RuntimeException(message, code) {}

NotFoundException::NotFoundException(const std::u16string& message, int32_t code,
                                     const Exception& cause)
    : RuntimeException(message, code, cause) {}

const char* NotFoundException::name() const noexcept {
    return "Not found";
}

NotFoundException* NotFoundException::clone() const {
    return new NotFoundException(*this);
}

void NotFoundException::rethrow() const {
    throw NotFoundException(*this);
}

SystemException::SystemException(const std::u16string& message, int32_t code)
    : RuntimeException(message, code) {}

SystemException::SystemException(const std::u16string& message, int32_t code,
                                 const Exception& cause)
    : RuntimeException(message, code, cause) {}

const char* SystemException::name() const noexcept {
    return "System exception";
}

SystemException* SystemException::clone() const {
    return new SystemException(*this);
}

void SystemException::rethrow() const {
    throw SystemException(*this);
}

IOException::IOException(const std::u16string& message, int32_t code)
    : RuntimeException(message, code) {}

IOException::IOException(const std::u16string& message, int32_t code, const Exception& cause)
    : RuntimeException(message, code, cause) {}

const char* IOException::name() const noexcept {
    return "I/O error";
}

IOException* IOException::clone() const {
    return new IOException(*this);
}

void IOException::rethrow() const {
    throw IOException(*this);
}

FileException::FileException(const std::u16string& message, int32_t code)
    : IOException(message, code) {}

FileException::FileException(const std::u16string& message, int32_t code, const Exception& cause)
    : IOException(message, code, cause) {}

const char* FileException::name() const noexcept {
    return "File access error";
}

FileException* FileException::clone() const {
    return new FileException(*this);
}

void FileException::rethrow() const {
    throw FileException(*this);
}

// Being a FileException, this is caught by handlers for file, I/O and runtime errors, but not by
// one for NotFoundException, which is a separate branch.
PathNotFoundException::PathNotFoundException(const std::u16string& message, int32_t code)
    : FileException(message, code) {}

PathNotFoundException::PathNotFoundException(const std::u16string& message, int32_t code,
                                             const Exception& cause)
    : FileException(message, code, cause) {}

const char* PathNotFoundException::name() const noexcept {
    return "Path not found";
}

PathNotFoundException* PathNotFoundException::clone() const {
    return new PathNotFoundException(*this);
}

void PathNotFoundException::rethrow() const {
    throw PathNotFoundException(*this);
}
