#pragma once

#include "platform/system_info_source.h"

#include <QString>

struct Platform;

enum class KeyValueResult {
    Read,    // KeyVal holds the value
    NotRead, // missing or longer than the buffer; KeyVal is empty
    Error,   // a value of zero bytes: the caller gives up at once
};

// The registry read's buffer size; a longer value does not fit and counts as missing.
constexpr qsizetype kKeyValueBufferSize = 1024;

// Decodes a value as read into KeyVal. Text (type 1) loses one closing NUL. A number (type 4)
// becomes its hexadecimal digits, most significant byte first, appended to KeyVal as passed and
// then read as "&h" + digits: one to eight digits give the unsigned decimal value, anything else
// leaves that "&h" text unchanged. Other types leave KeyVal as passed.
KeyValueResult GetKeyValue(const RawKeyValue &value, QString &KeyVal);

// Starts the system's information program, or says that it is unavailable.
void StartSysInfo(const Platform &platform);
