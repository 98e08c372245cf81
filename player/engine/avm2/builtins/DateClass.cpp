// Date: a time value in milliseconds since 1970 (UTC), read and written in local time or UTC.
#include <chrono>
#include <cmath>
#include <ctime>

#include "avm2/NumberFormat.h"
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Keeps a date as a single number, milliseconds since 1970 in UTC, with NaN standing for an
// invalid date. Reading a part shifts the time by the local offset when local time is wanted,
// splits it into Fields and picks one. Writing a part splits, overwrites one or more fields, joins
// them again, takes the offset back off and clips the result. The installer at the end registers
// the constructor, the static functions and the instance members, whose natives go through date()
// to reach the object and its time.
class DateObject : public Object {
public:
    using Object::Object;
    double time = std::nan("");
};

constexpr double kDay = 86400000.0;

// The date d is only added to the day count, so a value outside the month is not rejected but
// carries on: 32 counts one day more than 31.
double daysFromCivil(double y, double m, double d) {
    // m is 0-based and may be out of range: fold it into the year first.
    y += std::floor(m / 12);
    // fmod keeps the sign of m, so month -1, whose year has already gone down by one, is still -1
    // here and becomes 11 on the next line. Month 14 becomes month 2 of the following year.
    m = std::fmod(m, 12);
    if (m < 0) m += 12;
    const double yy = m < 2 ? y - 1 : y;
    // An era is 400 years, or 146097 days, after which the leap-year pattern repeats. Using floor
    // rather than truncation keeps yoe within 0 to 399 for years before 0 as well.
    const double era = std::floor(yy / 400);
    const double yoe = yy - era * 400;
    const double mp = m < 2 ? m + 9 : m - 3;
    const double doy = std::floor((153 * mp + 2) / 5) + d - 1;
    const double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
    return era * 146097 + doe - 719468;
}

// A time taken apart. The month counts from 0 and day is the weekday with Sunday as 0. The members
// are doubles so that NaN and out-of-range script values can pass through to join, which ignores
// day.
struct Fields {
    double year, month, date, hours, minutes, seconds, ms, day;
};

// Does the calendar arithmetic in years that begin in March, which puts the leap day last. For t =
// 0, z is 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which gives day 1 of month 1 in
// 1970.
Fields split(double t) {
    // Rounding down keeps the time within the day non-negative before 1970: t = -1 is day -1 with
    // 86399999 ms, or 23:59:59.999.
    const double days = std::floor(t / kDay);
    double within = t - days * kDay;
    const double z = days + 719468;
    const double era = std::floor(z / 146097);
    const double doe = z - era * 146097;
    // The corrections take out the leap days so that dividing by 365 gives whole years. On the
    // last day of an era, doe 146096, this is 145999 / 365, so yoe stays 399; without the last
    // term it would reach 400.
    const double yoe = std::floor(
        (doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
    const double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
    const double mp = std::floor((5 * doy + 2) / 153);
    const double d = doy - std::floor((153 * mp + 2) / 5) + 1;
    const double m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a March-based year, so they belong to the next calendar year.
    const double y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    Fields f{};
    f.year = y;
    f.month = m - 1;
    f.date = d;
    f.hours = std::floor(within / 3600000);
    within -= f.hours * 3600000;
    f.minutes = std::floor(within / 60000);
    within -= f.minutes * 60000;
    f.seconds = std::floor(within / 1000);
    f.ms = within - f.seconds * 1000;
    // Day 0 was a Thursday, hence the 4. The second fmod handles negative days: day -5 gives -1,
    // then 6, a Saturday.
    f.day = std::fmod(std::fmod(days + 4, 7) + 7, 7);
    return f;
}

// Fields beyond their usual range need no special care here, because each is simply scaled and
// added: 90 minutes adds the same 5400000 ms as 1 hour 30. A NaN in any field used makes the
// result NaN.
double join(const Fields& f) {
    return daysFromCivil(f.year, f.month, f.date) * kDay + f.hours * 3600000 + f.minutes * 60000 +
           f.seconds * 1000 + f.ms;
}

// The local time zone's offset from UTC at UTC time `t`, in milliseconds (local = UTC + offset).
double localOffset(double t) {
    // Converting NaN or an infinity to time_t is undefined, so such times get offset 0 and stay
    // non-finite when the caller adds it.
    if (!std::isfinite(t)) return 0;
    // floor puts -1 ms in second -1 rather than second 0.
    const std::time_t seconds = static_cast<std::time_t>(std::floor(t / 1000));
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<double>(local.tm_gmtoff) * 1000;
}

double clip(double t) {
    return std::isfinite(t) && std::fabs(t) <= 8.64e15 ? std::trunc(t) : std::nan("");
}

// Gives the native methods their DateObject, and raises a script TypeError when self is something
// else. The dereference at the end relies on throwError not returning.
DateObject& date(Machine& m, const Value& v) {
    auto* d = v.isObject() ? dynamic_cast<DateObject*>(v.asObject()) : nullptr;
    if (!d)
        m.throwError(
            ErrorType::TypeError, 1034,
            "Type Coercion failed: cannot convert " + toUtf8(m.className(v)) + " to Date.");
    return *d;
}

double now() {
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Expects 0 to 99, as there are just two digits: 7 gives "07".
String two(double v) {
    const int i = static_cast<int>(v);
    return String(1, u'0' + i / 10) + String(1, u'0' + i % 10);
}

// Indexed by Fields::day, so Sunday must come first. The month names below are indexed by the
// 0-based month, and parse searches them too.
const char16_t* const kDays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t* const kMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                   u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

String number(double v) {
    return numberToString(v);
}

String format(double t, bool utc) {
    // Must come before the name tables are used, since a NaN field cannot be turned into an index.
    if (std::isnan(t)) return u"Invalid Date";
    const double offset = utc ? 0 : localOffset(t);
    const Fields f = split(t + offset);
    String s = String(kDays[static_cast<int>(f.day)]) + u" " + kMonths[static_cast<int>(f.month)] +
               u" " + number(f.date) + u" " + two(f.hours) + u":" + two(f.minutes) + u":" +
               two(f.seconds);
    if (utc) return s + u" " + number(f.year) + u" UTC";
    // The sign is written separately, so the digits come from the absolute offset: -12600000 ms is
    // 210 minutes and prints as GMT-0330.
    const int minutes = static_cast<int>(std::fabs(offset) / 60000);
    return s + u" GMT" + (offset < 0 ? u"-" : u"+") + two(minutes / 60) + two(minutes % 60) + u" " +
           number(f.year);
}

// Which field a getter or setter works on.
enum class Field { FullYear, Month, Date, Hours, Minutes, Seconds, Milliseconds };

// Returns a reference so that getters can read and setters can write through the same switch.
// Milliseconds is handled by the default case.
double& fieldOf(Fields& f, Field which) {
    switch (which) {
        case Field::FullYear:
            return f.year;
        case Field::Month:
            return f.month;
        case Field::Date:
            return f.date;
        case Field::Hours:
            return f.hours;
        case Field::Minutes:
            return f.minutes;
        case Field::Seconds:
            return f.seconds;
        default:
            return f.ms;
    }
}

// Shared by the constructor and Date.UTC. The caller must make sure args is not empty, because
// args[0] is read unchecked. The result is neither clipped nor shifted from local time; both are
// left to the caller.
double fromArguments(Machine& m, std::span<const Value> args) {
    Fields f{m.toNumber(args[0]), m.toNumber(arg(args, 1)), 1, 0, 0, 0, 0, 0};
    double* targets[] = {&f.date, &f.hours, &f.minutes, &f.seconds, &f.ms};
    // The third to seventh arguments replace the defaults of day 1 and time 0; further ones are
    // ignored.
    for (size_t i = 2; i < args.size() && i < 7; ++i) *targets[i - 2] = m.toNumber(args[i]);
    // Two-digit years mean the 1900s: 85 becomes 1985, while 100 stays as it is.
    if (f.year >= 0 && f.year <= 99) f.year += 1900;
    return join(f);
}

}  // namespace

void installDateClass(Machine& m) {
    ClassObject* cls =
        m.defineBuiltinClass("", "Date", m.builtins().objectClass, BuiltinType::None, false);
    cls->isFinal = true;
    cls->allocate = [](Machine& m, ClassObject* c) -> Object* {
        return m.heap().make<DateObject>(c, c->prototype);
    };
    cls->instanceInit =
        m.nativeMethod("Date", [](Machine& m, const Value& self, std::span<const Value> args) {
            DateObject& d = date(m, self);
            if (args.empty())
                d.time = now();
            else if (args.size() == 1) {
                // An object is reduced to a primitive first, since only then is it known whether
                // it should be parsed as text or taken as a time value.
                const Value v = args[0].isObject() ? m.toPrimitive(args[0], false) : args[0];
                d.time = v.isString() ? m.toNumber(m.callProperty(
                                            m.getProperty(Value::object(m.builtinGlobal()),
                                                          Name::publicName(m.names().atom("Date"))),
                                            Name::publicName(m.names().atom("parse")), args))
                                      : clip(m.toNumber(v));
            } else {
                const double local = fromArguments(m, args);
                // The offset depends on UTC time, but only local time is known. The inner call
                // guesses with the local time, and the outer one looks the offset up again at the
                // corrected time, which matters near a daylight saving change.
                d.time = clip(local - localOffset(local - localOffset(local)));
            }
            return Value();
        });
    // Called without new, Date ignores its arguments and returns the current local time as text.
    cls->callAsFunction = [](Machine&, const Value&, std::span<const Value>) {
        return Value::string(format(now(), false));
    };
    m.addStaticMethod(
        cls, "UTC",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // The empty check also protects fromArguments, which needs at least one argument.
            return args.empty() ? Value::number(std::nan(""))
                                : Value::number(clip(fromArguments(m, args)));
        },
        7);
    m.addStaticMethod(
        cls, "parse",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // The formats toString and toUTCString write, and "YYYY/MM/DD[ HH:MM:SS]".
            const std::string text = toUtf8(*m.toString(arg(args, 0)));
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
            const int n = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
            // The time of day is optional, and its parts stay 0 when absent. The month is written
            // from 1 here, so one is taken off.
            if (n >= 3) {
                const double local = join(
                    {double(y), double(mo - 1), double(d), double(h), double(mi), double(s), 0, 0});
                return Value::number(local - localOffset(local));
            }
            char day[4], month[4], zone[16];
            // Matches text shaped like "Thu Jan 1 00:00:00 GMT+0100 1970"; all eight items must be
            // read. The widths leave room for the terminating zero in each buffer.
            if (std::sscanf(text.c_str(), "%3s %3s %d %d:%d:%d %15s %d", day, month, &d, &h, &mi,
                            &s, zone, &y) == 8) {
                for (int i = 0; i < 12; ++i)
                    if (toUtf8(kMonths[i]) == month) mo = i;
                const double utc = join(
                    {double(y), double(mo), double(d), double(h), double(mi), double(s), 0, 0});
                const std::string z = zone;
                if (z == "UTC") return Value::number(utc);
                int offset = 0;
                // For "GMT+0130" the hours are at 4 and the minutes at 6, giving 90 minutes, so
                // 5400000 ms are subtracted to reach UTC.
                if (z.size() == 8 && z.starts_with("GMT"))
                    offset = (z[3] == '-' ? -1 : 1) *
                             (std::stoi(z.substr(4, 2)) * 60 + std::stoi(z.substr(6, 2)));
                return Value::number(utc - offset * 60000.0);
            }
            return Value::number(std::nan(""));
        },
        1);

    const auto getter = [&m, cls](const char* name, Field field, bool utc, bool alsoProperty) {
        NativeFunction get = [field, utc](Machine& m, const Value& self, std::span<const Value>) {
            const double t = date(m, self).time;
            if (std::isnan(t)) return Value::number(t);
            Fields f = split(utc ? t : t + localOffset(t));
            return Value::number(fieldOf(f, field));
        };
        m.addMethod(cls, name, get);
        if (alsoProperty) {
            std::string property = std::string(name).substr(3);
            property[0] = static_cast<char>(std::tolower(property[0]));
            static std::vector<std::string> names;
            names.push_back(property);
            m.addGetter(cls, names.back().c_str(), get);
        }
    };
    const auto setter = [&m, cls](const char* name, Field field, bool utc) {
        m.addMethod(
            cls, name,
            [field, utc](Machine& m, const Value& self, std::span<const Value> args) {
                DateObject& d = date(m, self);
                // Setting a field of an invalid date starts from time 0 instead of NaN, so the
                // date can become valid again.
                const double base = std::isnan(d.time) ? 0 : d.time;
                Fields f = split(utc ? base : base + localOffset(base));
                // setHours(h, m, s, ms) and friends take the smaller fields after the first.
                int index = static_cast<int>(field);
                for (const auto& a : args) {
                    if (index > static_cast<int>(Field::Milliseconds)) break;
                    fieldOf(f, static_cast<Field>(index++)) = m.toNumber(a);
                }
                const double joined = join(f);
                // The same two-step offset lookup as in the constructor.
                d.time = clip(utc ? joined : joined - localOffset(joined - localOffset(joined)));
                return Value::number(d.time);
            },
            1);
    };
    const std::pair<const char*, Field> fields[] = {{"FullYear", Field::FullYear},
                                                    {"Month", Field::Month},
                                                    {"Date", Field::Date},
                                                    {"Hours", Field::Hours},
                                                    {"Minutes", Field::Minutes},
                                                    {"Seconds", Field::Seconds},
                                                    {"Milliseconds", Field::Milliseconds}};
    static std::vector<std::string> methodNames;
    for (const auto& [name, field] : fields) {
        // Registers four methods per field, such as getHours, setHours, getUTCHours and
        // setUTCHours.
        for (bool utc : {false, true}) {
            methodNames.push_back(std::string("get") + (utc ? "UTC" : "") + name);
            getter(methodNames.back().c_str(), field, utc, true);
            methodNames.push_back(std::string("set") + (utc ? "UTC" : "") + name);
            setter(methodNames.back().c_str(), field, utc);
        }
    }
    m.addMethod(cls, "getDay", [](Machine& m, const Value& self, std::span<const Value>) {
        const double t = date(m, self).time;
        return std::isnan(t) ? Value::number(t) : Value::number(split(t + localOffset(t)).day);
    });
    m.addMethod(cls, "getUTCDay", [](Machine& m, const Value& self, std::span<const Value>) {
        const double t = date(m, self).time;
        return std::isnan(t) ? Value::number(t) : Value::number(split(t).day);
    });
    const NativeFunction getTime = [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::number(date(m, self).time);
    };
    m.addMethod(cls, "getTime", getTime);
    m.addMethod(cls, "valueOf", getTime);
    m.addGetter(cls, "time", getTime);
    const NativeFunction setTime = [](Machine& m, const Value& self, std::span<const Value> args) {
        date(m, self).time = clip(m.toNumber(arg(args, 0)));
        return Value::number(date(m, self).time);
    };
    m.addMethod(cls, "setTime", setTime, 1);
    m.addSetter(cls, "time", setTime);
    m.addMethod(cls, "getTimezoneOffset",
                [](Machine& m, const Value& self, std::span<const Value>) {
                    // The sign is reversed compared with localOffset: one hour ahead of UTC gives
                    // -60.
                    return Value::number(-localOffset(date(m, self).time) / 60000);
                });
    m.addMethod(cls, "toString", [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::string(format(date(m, self).time, false));
    });
    m.addMethod(cls, "toUTCString", [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::string(format(date(m, self).time, true));
    });
}

}  // namespace swf::avm2
