/*
 * Pins the gems store's rules that need no screen, with tables of input and expected result:
 * reading a price text, accepting service and payment addresses, and writing a countdown. The
 * loops use EXPECT, so a failing row is printed and the rest still run.
 */
#include "shop/gems/GemsRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GemsRulesTest, PriceTextsReadAsTheNumberTheStoreMeant) {
    struct Case {
        std::string text;
        double price;
    };
    // The last separator is the decimal one when it differs from those before it ("1,234.56") or
    // two digits follow it ("199,00"); a repeated one groups thousands. Only the first number
    // counts, so "7 days, 30,00" is 7. The no-break literals are split because a hex escape would
    // swallow the digits after it.
    const std::vector<Case> cases = {
        {"199,00 ₽", 199.0},
        {"199,50 ₽", 199.5},
        {"$4.99", 4.99},
        {"4590,00 ₽", 4590.0},
        {"4\xC2\xA0"
         "590,00\xC2\xA0₽",
         4590.0},  // no-break space between groups
        {"4\xE2\x80\xAF"
         "590,00 ₽",
         4590.0},  // narrow no-break space
        {"4 590,00 ₽", 4590.0},
        {"1,234.56 US$", 1234.56},
        {"1.234,56 €", 1234.56},
        {"1.234.567 Rp", 1234567.0},
        {"12,345,678 ₫", 12345678.0},
        {"199 ₽", 199.0},
        {"₽ 75", 75.0},
        {"99.", 99.0},
        {"0,99", 0.99},
        {"free", 0.0},
        {"", 0.0},
        {"7 days, 30,00", 7.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(gems::ReadPrice(c.text), c.price) << c.text;
}

TEST(GemsRulesTest, ANumberTooLargeForAPriceReadsAsNone) {
    std::string digits(100000, '9');
    // A double ends near 1.8e308, so 100000 digits overflow it; the result must be 0, as for a
    // text without a number.
    EXPECT_EQ(gems::ReadPrice(digits + ",5 ₽"), 0.0);
    std::string groups;
    for (int i = 0; i < 20000; ++i)
        groups += "1,";
    EXPECT_EQ(gems::ReadPrice(groups + "1"), 0.0);
}

TEST(GemsRulesTest, TheLinkServiceIsReachedOverHttpsOrOnThisMachineOnly) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://pay.example/shop/purchases/", true},
        {"HTTPS://pay.example", true},
        {"http://127.0.0.1:7701/shop/purchases/", true},
        {"http://127.3.4.5/x", true},
        {"http://localhost:8080/", true},
        {"http://[::1]:80/", true},
        {"http://pay.example/shop/purchases/", false},
        {"http://127.0.0.1.pay.example/", false},
        {"http://127.0.0.1@pay.example/", false},
        {"http://pay.example@127.0.0.1/", true},
        {"http://1270.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"https://", false},
        {"127.0.0.1/shop", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gems::IsServiceAddress(c.url), c.allowed) << c.url;
}

TEST(GemsRulesTest, OnlyWebAddressesAreOpenedAsPaymentLinks) {
    struct Case {
        const char* url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://pay.example/pay?id=1", true},
        {"http://127.0.0.1:7701/shop/pay?payment=3", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://pay#Intent;end", false},
        {"market://details?id=x", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gems::IsPaymentLink(c.url), c.opened) << c.url;
}

TEST(GemsRulesTest, TheCountdownShowsMinutesAndSecondsAfterAFixedHour) {
    struct Case {
        long long left;
        const char* text;
    };
    // 3725 seconds are 62 minutes and 5 seconds: the minutes wrap to 2 and the hour is dropped. A
    // negative rest counts as 0.
    const std::vector<Case> cases = {
        {89, "00:01:29"}, {60, "00:01:00"}, {5, "00:00:05"},
        {0, "00:00:00"},  {-3, "00:00:00"}, {3725, "00:02:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gems::CountdownText(c.left), c.text) << c.left;
}

}  // namespace
