#include <gtest/gtest.h>

#include "platform/ui/controls/HtmlText.h"

namespace {

TEST(HtmlText, TitleAndTextOfAPage) {
    struct Case { const char* page; const char* title; const char* text; };
    const Case cases[] = {
        {"<html><head><title> 用户协议 &amp; 规则 </title><style>p{color:red}</style></head>"
         "<body><h1>第一条</h1><p>Hello <b>big</b>&nbsp;world</p><script>alert('x')</script>"
         "<!-- note --><p>a &lt; b &#20320;&#x597D;</p></body></html>",
         "用户协议 & 规则", "第一条\nHello big\u00a0world\na < b 你好"},
        {"plain text, no tags", "", "plain text, no tags"},
        {"<TITLE>Up</TITLE><BODY>line<BR>next</BODY>", "Up", "line\nnext"},
        {"<p>broken &bogus; 1 < 2 <b", "", "broken &bogus; 1 < 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ui::html::title(c.page), c.title);
        EXPECT_EQ(ui::html::plainText(c.page), c.text);
    }
}

}  // namespace
