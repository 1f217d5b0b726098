// Names and paths shown on the program's one-line messages: every character that could break a
// line, or steer the terminal that shows it, is written out; everything else stays as it is.
#include "platform/text/one_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OneLine, ControlCharactersAreShownEscapedAndNothingElseChanges) {
    struct Case {
        std::u16string text;
        std::u16string shown;
    };
    const Case cases[] = {
        {u"", u""},
        {u"C:\\Games\\TKT\\a.erl", u"C:\\Games\\TKT\\a.erl"},
        {u"/tmp/게임 로그 #1 <x>.erl", u"/tmp/게임 로그 #1 <x>.erl"},
        {u"bad\nkestro: TKT: wrote \"x.zip\" with 9 logs.erl",
         u"bad<U+000A>kestro: TKT: wrote \"x.zip\" with 9 logs.erl"},
        {u"tab\there", u"tab<U+0009>here"},
        {u"\r\n", u"<U+000D><U+000A>"},
        {std::u16string(u"nul\0x", 5), u"nul<U+0000>x"},
        {u"\x1B[2Jcleared", u"<U+001B>[2Jcleared"},
        {u"\x1F\x20\x7E\x7F", u"<U+001F> ~<U+007F>"},
        {u"\u0085next line, \u009B csi, \u00A0no-break",
         u"<U+0085>next line, <U+009B> csi, \u00A0no-break"},
        {u"a\u2028b\u2029c", u"a<U+2028>b<U+2029>c"},
        {u"\uFFFD\U0001F600", u"\uFFFD\U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::OneLine(c.text), c.shown);
    }
}

} // namespace
