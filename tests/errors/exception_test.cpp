/*
 * Checks that an exception held through its base class keeps its real class, kind name, message,
 * code and nested causes when it is cloned, rethrown or thrown by value. A table of factories
 * builds the classes under test, and most checks loop over it. Class identity is tested by
 * rethrowing the object and recording which handlers catch it, so a copy cut down to its base
 * shows up as a missing catch.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exception.h"

namespace {

struct Kind {
    const char* name;
    // The object is created with new and belongs to the caller; the tests put it in a unique_ptr
    // at once.
    std::function<Exception*(const std::u16string&, int32_t)> make;
};

template <class T> Exception* Make(const std::u16string& message, int32_t code) {
    return new T(message, code);
}

// The order is a contract: Handlers and the expected catch matrix use the same one, so a new class
// needs an entry at the same place in all three.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"Exception", Make<Exception>},
        {"Runtime exception", Make<RuntimeException>},
        {"Not found", Make<NotFoundException>},
        {"System exception", Make<SystemException>},
        {"I/O error", Make<IOException>},
        {"File access error", Make<FileException>},
        {"Path not found", Make<PathNotFoundException>},
    };
    return kinds;
}

// Which handler catches `e` when it is re-thrown: the class of each handler in Kinds() order.
template <class Handler> bool CaughtAs(const Exception& e) {
    // rethrow has to throw the object's own class; a plain throw of the base reference would slice
    // it to Exception. A miss is swallowed by the last handler and gives false, so one object can
    // be tried against several classes in turn.
    try {
        e.rethrow();
    } catch (const Handler&) {
        return true;
    } catch (...) {
    }
    return false;
}

std::vector<bool> Handlers(const Exception& e) {
    return {CaughtAs<Exception>(e),
            CaughtAs<RuntimeException>(e),
            CaughtAs<NotFoundException>(e),
            CaughtAs<SystemException>(e),
            CaughtAs<IOException>(e),
            CaughtAs<FileException>(e),
            CaughtAs<PathNotFoundException>(e)};
}

TEST(ExceptionFamily, WhatIsTheKindNameNeverTheMessage) {
    for (const Kind& kind : Kinds()) {
        // The message begins with the name of one kind, so a what() built from the message would
        // show up even for that class.
        std::unique_ptr<Exception> e(kind.make(u"Path not found and more", 7));
        SCOPED_TRACE(kind.name);
        EXPECT_STREQ(e->name(), kind.name);
        EXPECT_STREQ(e->what(), kind.name);
        // Through the standard base too, where generic handlers see it.
        const std::exception& standard = *e;
        EXPECT_STREQ(standard.what(), kind.name);
        EXPECT_EQ(e->message(), u"Path not found and more");
        EXPECT_EQ(e->code(), 7);
    }
}

TEST(ExceptionFamily, RethrowIsCaughtByItsOwnClassAndItsBasesOnly) {
    // Rows: thrown class; columns: handler class, both in Kinds() order.
    const std::vector<std::vector<bool>> expected = {
        {1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 0, 0},
        {1, 1, 0, 0, 1, 0, 0}, {1, 1, 0, 0, 1, 1, 0}, {1, 1, 0, 0, 1, 1, 1},
    };
    // The File access error row reads 1, 1, 0, 0, 1, 1, 0: caught as Exception, RuntimeException,
    // IOException and FileException. Path not found adds its own column but not that of
    // NotFoundException, which is a separate branch.
    for (size_t row = 0; row < Kinds().size(); ++row) {
        std::unique_ptr<Exception> e(Kinds()[row].make(u"", 0));
        SCOPED_TRACE(Kinds()[row].name);
        EXPECT_EQ(Handlers(*e), expected[row]);
    }
}

TEST(ExceptionFamily, ThrownByValueKeepsClassWhenCaughtAsException) {
    try {
        // Caught by reference below, since catching by value would cut the object down to
        // Exception.
        throw PathNotFoundException(u"C:\\Games\\GameGuard", 3004);
    } catch (const Exception& e) {
        EXPECT_STREQ(e.name(), "Path not found");
        EXPECT_EQ(e.code(), 3004);
        EXPECT_EQ(e.message(), u"C:\\Games\\GameGuard");
        EXPECT_EQ(Handlers(e), (std::vector<bool>{1, 1, 0, 0, 1, 1, 1}));
    }
}

TEST(ExceptionFamily, WithoutCodeTheCodeIsZeroAndMessageMayBeEmpty) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<Exception> e(kind.make(u"", 0));
        EXPECT_EQ(e->code(), 0);
        EXPECT_TRUE(e->message().empty());
        EXPECT_EQ(e->nested(), nullptr);
    }
    // The table passes a code explicitly, so constructors called with a message alone are tried
    // here.
    EXPECT_EQ(NotFoundException(u"x").code(), 0);
    EXPECT_EQ(PathNotFoundException(u"x").code(), 0);
}

TEST(ExceptionFamily, CloneKeepsClassMessageAndCode) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<Exception> original(kind.make(u"\uD55C\uAE00 message", -5));
        const Exception& held = *original;
        std::unique_ptr<Exception> copy(held.clone());
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_STREQ(copy->name(), kind.name);
        EXPECT_EQ(copy->message(), original->message());
        EXPECT_EQ(copy->code(), -5);
        EXPECT_EQ(copy->nested(), nullptr);
        EXPECT_EQ(Handlers(*copy), Handlers(*original));
    }
}

TEST(ExceptionFamily, TypeNameIsTheMostDerivedClassNotTheKindName) {
    const NotFoundException notFound(u"");
    const Exception& held = notFound;
    // Compared with typeid's own text because that text differs between compilers.
    EXPECT_STREQ(held.typeName(), typeid(NotFoundException).name());
    EXPECT_STRNE(held.typeName(), typeid(Exception).name());
    EXPECT_STREQ(Exception(u"").typeName(), typeid(Exception).name());
}

TEST(ExceptionFamily, CopyDeepCopiesTheNestedChain) {
    std::unique_ptr<Exception> copy;
    // Kept only as an address to compare with: the object it points to is gone when the inner
    // block ends, so it must not be dereferenced.
    const Exception* innermostOfOriginal = nullptr;
    {
        const PathNotFoundException root(u"D:\\GG", 3);
        const IOException middle(u"read failed", 2, root);
        const SystemException top(u"collect failed", 1, middle);
        innermostOfOriginal = top.nested()->nested();
        copy.reset(top.clone());
        // The originals die here; the copy must own a chain of its own.
    }
    const Exception* top = copy.get();
    ASSERT_NE(top->nested(), nullptr);
    const Exception* middle = top->nested();
    ASSERT_NE(middle->nested(), nullptr);
    const Exception* root = middle->nested();
    EXPECT_NE(root, innermostOfOriginal);
    EXPECT_STREQ(top->name(), "System exception");
    EXPECT_STREQ(middle->name(), "I/O error");
    EXPECT_EQ(middle->message(), u"read failed");
    EXPECT_EQ(middle->code(), 2);
    EXPECT_STREQ(root->name(), "Path not found");
    EXPECT_EQ(typeid(*root), typeid(PathNotFoundException));
    EXPECT_EQ(root->message(), u"D:\\GG");
    EXPECT_EQ(root->nested(), nullptr);
}

TEST(ExceptionFamily, RethrowCarriesTheNestedChain) {
    const FileException cause(u"cause", 9);
    const NotFoundException outer(u"outer", 2001, cause);
    const Exception& held = outer;
    // Without this flag a rethrow that threw nothing would skip the checks in the handler and
    // pass.
    bool caught = false;
    try {
        held.rethrow();
    } catch (const NotFoundException& e) {
        caught = true;
        ASSERT_NE(e.nested(), nullptr);
        EXPECT_NE(e.nested(), held.nested());
        EXPECT_STREQ(e.nested()->name(), "File access error");
        EXPECT_EQ(e.nested()->code(), 9);
        EXPECT_EQ(e.code(), 2001);
    }
    EXPECT_TRUE(caught);
}

} // namespace
