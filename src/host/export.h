#pragma once
// The one mark of an exported function: C linkage, default visibility. Every
// other symbol of the library is hidden.
#define TARVEX_EXPORT extern "C" __attribute__((visibility("default")))
