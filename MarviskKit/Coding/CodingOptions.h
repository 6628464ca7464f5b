#pragma once
// The two JSON modes of the kit.
//   api():   the API client's coders. Keys are converted from snake_case on reading and to
//            snake_case on writing (KeyConversion.h); dates follow the API date rule
//            (APIDate.h) and are written as whole-second UTC text.
//   plain(): coders in their default settings, for formats that are not the API's (the
//            app-group snapshot, stored records, error bodies read with a fresh decoder):
//            field names used unchanged, dates as seconds since 2001-01-01T00:00:00Z.
// Both write compact output with "/" escaped as "\/", the default of the platform coders
// whose formats these are.
namespace mvk {

struct Options
{
    enum class KeyStyle { snakeCase, unchanged };
    enum class DateStyle { api, secondsSince2001 };

    KeyStyle keys = KeyStyle::snakeCase;
    DateStyle dates = DateStyle::api;
    bool escapeSlashes = true;

    static Options api() { return {}; }
    static Options plain() { return {KeyStyle::unchanged, DateStyle::secondsSince2001, true}; }
};

} // namespace mvk
