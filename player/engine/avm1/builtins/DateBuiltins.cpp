// Date (basic): construction from the clock, a time value or fields, the get/set methods for
// local and universal time, Date.UTC and toString.
#include <chrono>
#include <cmath>
#include <ctime>

#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {

namespace {

// Whole milliseconds since the Unix epoch, as a double because that is how scripts hold a time
// value.
double now() {
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Reads back the primitive that setTime stores on the object. Anything that is not a number
// becomes NaN, which fields() rejects, so callers need no type check of their own.
double timeOf(const Value& self) {
    const Value p = thisPrimitive(self);
    return p.isNumber() ? p.number() : std::nan("");
}

// Splits a time value into calendar fields plus leftover milliseconds. It returns false for NaN,
// for infinities, for times more than 8.64e15 ms (100 million days) from the epoch, and when the C
// library cannot convert; `out` and `ms` may be read only after true.
bool fields(double t, bool utc, std::tm& out, double& ms) {
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return false;
    // Floor, not truncation, keeps `ms` from going negative before 1970: t = -1 gives secs = -1
    // and ms = 999, the last millisecond of 1969.
    const double secs = std::floor(t / 1000);
    ms = t - secs * 1000;
    const auto tt = static_cast<std::time_t>(secs);
    return utc ? gmtime_r(&tt, &out) != nullptr : localtime_r(&tt, &out) != nullptr;
}

// The reverse of fields(): month counts from 0, and one non-finite field makes the whole result
// NaN. Fields outside their range roll over in timegm or mktime, so month 12 of 2023 is January
// 2024 and day 0 is the last day of the month before.
double fromFields(double y, double mo, double d, double h, double mi, double s, double ms,
                  bool utc) {
    for (double v : {y, mo, d, h, mi, s, ms})
        if (!std::isfinite(v)) return std::nan("");
    // Years 0 to 99 mean the twentieth century: 95 becomes 1995, while 100 stays 100.
    if (y >= 0 && y <= 99) y += 1900;
    std::tm tm{};
    tm.tm_year = static_cast<int>(y) - 1900;
    tm.tm_mon = static_cast<int>(mo);
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = static_cast<int>(h);
    tm.tm_min = static_cast<int>(mi);
    tm.tm_sec = static_cast<int>(s);
    // -1 makes mktime work out whether daylight saving applies on that date. The 0 left by the
    // initialiser would claim standard time and shift summer times in zones that change their
    // clocks.
    tm.tm_isdst = -1;
    const std::time_t t = utc ? timegm(&tm) : mktime(&tm);
    // std::tm holds no milliseconds, so they are added afterwards and may exceed a second: 1500
    // moves the result on by 1.5 s.
    return static_cast<double>(t) * 1000 + std::trunc(ms);
}

// The fallback stands in only for an argument that was not passed; an explicit undefined still
// goes through toNumber.
double fieldArg(Interpreter& vm, std::span<const Value> args, size_t i, double fallback) {
    return i < args.size() ? vm.toNumber(args[i]) : fallback;
}

// Stores the time in the object's primitive slot, where timeOf looks for it. A value that is not
// an object is left alone.
void setTime(const Value& self, double t) {
    if (Object* o = self.asObject()) {
        o->primitive = Value(t);
        o->hasPrimitive = true;
    }
}

}  // namespace

void installDate(Interpreter& vm) {
    const auto& P = vm.protos();
    // The first function ignores its arguments and returns the current time as text, from a
    // temporary date object. The second fills in the object it is given as self.
    auto ctor = makeClass(
        vm, "Date", P.date,
        [](Interpreter& vm, const Value&, std::span<const Value>) {
            ObjectPtr d = vm.newObject(vm.protos().date);
            setTime(Value(d), now());
            return Value(vm.toString(Value(d)));
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            double t = now();
            // One argument is a time value in milliseconds; two or more are local fields, with the
            // day defaulting to 1 and the rest to 0. So (2024, 0) is local midnight on 1 January
            // 2024, and no arguments leaves the clock's time.
            if (args.size() == 1) {
                t = vm.toNumber(args[0]);
            } else if (args.size() > 1) {
                t = fromFields(vm.toNumber(args[0]), vm.toNumber(args[1]), fieldArg(vm, args, 2, 1),
                               fieldArg(vm, args, 3, 0), fieldArg(vm, args, 4, 0),
                               fieldArg(vm, args, 5, 0), fieldArg(vm, args, 6, 0), false);
            }
            setTime(self, t);
            return self;
        });
    method(vm, ctor, "UTC", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        // A missing year falls back to NaN, which fromFields passes on as the result; a missing
        // month means January.
        return Value(fromFields(fieldArg(vm, args, 0, NAN), fieldArg(vm, args, 1, 0),
                                fieldArg(vm, args, 2, 1), fieldArg(vm, args, 3, 0),
                                fieldArg(vm, args, 4, 0), fieldArg(vm, args, 5, 0),
                                fieldArg(vm, args, 6, 0), true));
    });
    method(vm, P.date, "getTime", [](Interpreter&, const Value& self, std::span<const Value>) {
        return Value(timeOf(self));
    });
    method(vm, P.date, "valueOf", [](Interpreter&, const Value& self, std::span<const Value>) {
        return Value(timeOf(self));
    });
    method(vm, P.date, "setTime",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               setTime(self, vm.toNumber(arg(args, 0)));
               return Value(timeOf(self));
           });
    method(vm, P.date, "getTimezoneOffset",
           [](Interpreter&, const Value& self, std::span<const Value>) {
               std::tm tm{};
               double ms;
               if (!fields(timeOf(self), false, tm, ms)) return Value(std::nan(""));
               // tm_gmtoff counts seconds east of UTC, while scripts expect minutes to be added to
               // reach UTC, hence the sign: two hours east is 7200 and gives -120. It is the
               // offset on this date, so daylight saving is included.
               return Value(-static_cast<double>(tm.tm_gmtoff) / 60);
           });
    struct Getter {
        const char* name;
        int field;  // 0 year, 1 month, 2 date, 3 day, 4 hours, 5 minutes, 6 seconds, 7 ms, 8
                    // year-1900
    };
    const Getter getters[] = {{"FullYear", 0}, {"Month", 1},   {"Date", 2},    {"Day", 3},
                              {"Hours", 4},    {"Minutes", 5}, {"Seconds", 6}, {"Milliseconds", 7}};
    for (bool utc : {false, true}) {
        for (const auto& g : getters) {
            const std::string name = std::string("get") + (utc ? "UTC" : "") + g.name;
            // Copied so that the stored function holds its own number rather than a reference to
            // the loop's entry.
            const int field = g.field;
            method(vm, P.date, name,
                   [field, utc](Interpreter&, const Value& self, std::span<const Value>) {
                       std::tm tm{};
                       double ms;
                       if (!fields(timeOf(self), utc, tm, ms)) return Value(std::nan(""));
                       const int values[] = {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_wday,
                                             tm.tm_hour,        tm.tm_min, tm.tm_sec};
                       // `values` ends at index 6, so field 7 has to be answered from `ms` before
                       // the array is indexed.
                       return Value(field == 7 ? ms : static_cast<double>(values[field]));
                   });
        }
    }
    method(vm, P.date, "getYear", [](Interpreter&, const Value& self, std::span<const Value>) {
        std::tm tm{};
        double ms;
        if (!fields(timeOf(self), false, tm, ms)) return Value(std::nan(""));
        return Value(static_cast<double>(tm.tm_year));
    });
    // Setters rebuild the time from the fields with one field replaced.
    const std::pair<const char*, int> setters[] = {
        {"FullYear", 0}, {"Month", 1},   {"Date", 2},        {"Hours", 4},
        {"Minutes", 5},  {"Seconds", 6}, {"Milliseconds", 7}};
    for (bool utc : {false, true}) {
        for (const auto& [fname, field] : setters) {
            const std::string name = std::string("set") + (utc ? "UTC" : "") + fname;
            const int f = field;
            method(vm, P.date, name,
                   [f, utc](Interpreter& vm, const Value& self, std::span<const Value> args) {
                       std::tm tm{};
                       double ms;
                       double t = timeOf(self);
                       // A NaN date is treated as the epoch, so setting one field makes it valid
                       // again. An infinite or too distant time returns NaN and stays as it was.
                       if (!fields(std::isnan(t) ? 0 : t, utc, tm, ms)) return Value(std::nan(""));
                       // Slot 3 is a placeholder for the weekday, which follows from the date. It
                       // keeps the indices equal to the field numbers in `setters`.
                       double v[] = {
                           double(tm.tm_year + 1900), double(tm.tm_mon), double(tm.tm_mday), 0,
                           double(tm.tm_hour),        double(tm.tm_min), double(tm.tm_sec),  ms};
                       // Only the first argument is used, and the other fields stay, so rollover
                       // can show: setMonth(1) on 31 January 2023 asks for 31 February and lands
                       // on 3 March.
                       v[f] = vm.toNumber(arg(args, 0));
                       t = fromFields(v[0], v[1], v[2], v[4], v[5], v[6], v[7], utc);
                       setTime(self, t);
                       return Value(t);
                   });
        }
    }
    method(vm, P.date, "toString", [](Interpreter&, const Value& self, std::span<const Value>) {
        std::tm tm{};
        double ms;
        if (!fields(timeOf(self), false, tm, ms)) return Value("Invalid Date");
        static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Minutes east of UTC; the sign is printed separately and labs keeps both parts positive.
        // 19800 s gives 330 and prints +0530; -12600 s gives -210 and prints -0330.
        const long off = tm.tm_gmtoff / 60;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02ld%02ld %d",
                      days[tm.tm_wday], months[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min,
                      tm.tm_sec, off < 0 ? '-' : '+', std::labs(off) / 60, std::labs(off) % 60,
                      tm.tm_year + 1900);
        return Value(buf);
    });
}

}  // namespace swf::avm::builtins
