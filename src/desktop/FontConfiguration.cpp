// SPDX-License-Identifier: MIT
#include "FontConfiguration.h"

#include "QuietMessages.h"

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdlib>

namespace receiver_selector::desktop {
namespace {

// A new thread's stack is as large as RLIMIT_STACK unless it is given one, and FcInit's XML parser
// needs about 80 KiB of it, more than a host's `ulimit -s 64` leaves: it gets what it needs many
// times over.
constexpr std::size_t fontConfigurationStack = std::size_t{1024} * 1024;

// Fontconfig 2.14 prints to standard error a locale, FC_LANG or configuration file it cannot use,
// as it reads its configuration and first takes the default languages (which it keeps): both done
// here, quietly; and again on a rescan, which a panel open for moments needs none of.
void* readFontConfiguration(void* /*unused*/)
{
    const QuietStandardError quiet;
    FcInit();
    FcStrSetDestroy(FcGetDefaultLangs());
    FcConfigSetRescanInterval(nullptr, 0);
    return nullptr;
}

} // namespace

FontConfigurationReading::FontConfigurationReading()
{
    // Fontconfig prints what FC_DEBUG asks for with printf, on standard output, which carries the
    // selection alone: a host whose environment has it set would read fontconfig's matches as the
    // choice, or fill the pipe and stop the panel. Fontconfig reads it once, as it starts.
    unsetenv("FC_DEBUG");
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, fontConfigurationStack);
    reading_ = pthread_create(&thread_, &attributes, readFontConfiguration, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    if (!reading_)
        readFontConfiguration(nullptr);
}

void FontConfigurationReading::finish()
{
    if (reading_)
        pthread_join(thread_, nullptr);
    reading_ = false;
}

} // namespace receiver_selector::desktop
