#pragma once

#include "model/General.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Local calendar parts of a moment, as the model uses them.
struct LocalTimeParts {
    int dayOfYear = 0; // 0-365
    int minute = 0;    // 0-59
    int hour = 0;      // 0-23
    int year = 0;      // years since 1900
};

// The model's small shared helpers. Main thread only.
namespace Utils {

// --- numbers and text -------------------------------------------------------

// Characters of n's decimal text (the minus sign counts).
int getDigitCount(int n);
std::string intToString(int n);
// The decimal integer at the start of s (leading white space, optional sign);
// 0 when s starts with no number. Saturates instead of overflowing.
int stringToInt(std::string_view s);
// Keeps the two leading digits of n (the sign counts as a digit).
int roundToTwoDigits(int n, bool roundHalfUp);
// Drops the low digits of large amounts: steps at 10^4, 10^6 and 10^8.
int64_t roundLargeNumber(int64_t v);
// "1234567" -> "1,234,567".
std::string addThousandsSeparator(int n);
// Replaces each "%" of the template, left to right, with the next argument.
// The search resumes after the inserted text; a "%" with no argument left
// stays as it is.
std::string replacePercent(std::string_view tmpl, std::initializer_list<std::string_view> args);
template <typename... Args> std::string replacePercent(std::string_view tmpl, const Args&... args) {
    return replacePercent(tmpl, {std::string_view(args)...});
}
// The text with that id from the text table, with "%" substitution.
std::string getInfoText(int id, std::initializer_list<std::string_view> args);
template <typename... Args> std::string getInfoText(int id, const Args&... args) {
    return getInfoText(id, {std::string_view(args)...});
}
// "" and "0" give an empty list; otherwise every piece before each separator
// and the rest after the last, empty pieces included ("a,,b" -> a, "", b).
// A separator of any length matches only inside the text.
std::vector<std::string> splitString(std::string_view text, std::string_view separator = ",");

// --- random pool ------------------------------------------------------------

// An int in 0 .. n-1 from the model's one random pool (n < 1 is taken as 1).
int getRandom(int n);
// Test and replay hooks: put exact values in front of the pool, or empty it
// and reset its refill counter.
void preloadRandomPool(const std::vector<int>& values);
void resetRandomPool();
// How many times the pool has been refilled since the last reset.
int randomRefillCount();

// --- time -------------------------------------------------------------------

// Seconds since 1970, from the model's clock.
int64_t now();
// Local time parts of t (0 means now).
void getLocalTime(int64_t t, LocalTimeParts& out);
// True when t falls on today's day of the year (the year is not compared; 0 is now).
bool isToday(int64_t t);

// --- device -----------------------------------------------------------------

// The device identifier letters from the hardware address of the first
// non-loopback network interface; "" when none can be read.
std::string getMacAddressId();
// The letters for one hardware address: each nonzero byte in base 26,
// most significant digit first, digit d written as 'A' + d.
std::string macLetters(const std::array<unsigned char, 6>& address);
// Tests fix the hardware address; nullopt reads the machine's again.
void setMacAddressForTests(std::optional<std::array<unsigned char, 6>> address);
// The device identifier shared between apps (asked of the model port).
std::string getSharedDeviceId();

// --- files ------------------------------------------------------------------

// Where the bundle and the home folder (holding Documents/) are. Set once at
// start by the controller, by tests to temporary folders.
void setPaths(const std::string& bundleDir, const std::string& homeDir);
const std::string& bundleDir();
const std::string& homeDir();
std::string documentsDir();
// Absolute path of the bundle file with that name; the input unchanged when
// it is absolute or not in the bundle.
std::string getBundlePath(const std::string& relativePath);
// Documents/<name> when that file exists, else getBundlePath(name).
std::string getFilePath(const std::string& name);
// The same two in the bundle and home folders given, not the ones set: for
// a reader on another thread, which takes the folders along.
std::string getBundlePathIn(const std::string& bundleDir, const std::string& relativePath);
std::string getFilePathIn(const std::string& bundleDir, const std::string& homeDir, const std::string& name);

// --- the clock ----------------------------------------------------------------

// The model's second: one tick of every timer listener.
int secondTick();

} // namespace Utils

// Reports an error line: formats "fmt" into the shared message buffer and
// hands it to General::reportError with this source file, function and line.
#define MODEL_REPORT(...) ::General::reportErrorf(__FILE__, __func__, __LINE__, __VA_ARGS__)
