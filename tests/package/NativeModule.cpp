// SPDX-License-Identifier: MIT
// A native module's entry point, as a scripting language's extension would have: the document for
// a list of receivers, made by the host library linked into this shared object.
#include <receiver-selector/records/InitData.h>
#include <receiver-selector/records/JsonDocument.h>

#include <cstring>

extern "C" __attribute__((visibility("default"))) char* documentForOneReceiver(const char* name)
{
    const selector::InitData initData({selector::Receiver(name, "192.168.1.20", "one", 8009)}, selector::MediaType::tab,
                                      "Media Router", "Cast", "App", "Tab", "Screen", "Cast", "to");
    const auto document = selector::encodeJson(initData);
    return document ? strdup(document->c_str()) : nullptr;
}
