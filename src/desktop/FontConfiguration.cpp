// SPDX-License-Identifier: MIT
#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <cstddef>

namespace receiver_selector::desktop {
namespace {

// A new thread's stack is as large as RLIMIT_STACK unless it is given one, and FcInit's XML parser
// needs about 80 KiB of it, more than a host's `ulimit -s 64` leaves: it gets what it needs many
// times over.
constexpr std::size_t fontConfigurationStack = std::size_t{1024} * 1024;

void* readFontConfiguration(void* /*unused*/)
{
    FcInit();
    return nullptr;
}

} // namespace

FontConfigurationReading::FontConfigurationReading()
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, fontConfigurationStack);
    reading_ = pthread_create(&thread_, &attributes, readFontConfiguration, nullptr) == 0;
    pthread_attr_destroy(&attributes);
}

void FontConfigurationReading::finish()
{
    if (reading_)
        pthread_join(thread_, nullptr);
    reading_ = false;
}

} // namespace receiver_selector::desktop
