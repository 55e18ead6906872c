#pragma once
// Small readers the gems store applies to outside text: the number inside a store's price
// text, the addresses the payment-link service may be reached at and the links it may hand
// out, and the paywall's countdown text. All of them read their input once, left to right.

#include <string>
#include <string_view>

namespace gems {

// The first number in a store's price text ("199,00 ₽", "$4.99", "4 590,00 ₽"), 0 without one.
// A single point or comma is the decimal separator; when both occur the last one is; a
// separator that repeats, and spaces between digit groups, only group the digits.
double ReadPrice(std::string_view text);

// The payment-link service is asked over https, or over http on this machine only.
bool IsServiceAddress(std::string_view url);
// A payment link is opened only when it is an http or https address with a host.
bool IsPaymentLink(std::string_view url);

// "00:MM:SS" of the minutes (0-59) and seconds of the time left.
std::string CountdownText(long long secondsLeft);

}  // namespace gems
