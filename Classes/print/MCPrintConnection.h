#pragma once
// Where a ticket is written: a printer connection that takes one command and
// its text bytes per write and returns once they have been handed over. The
// Bluetooth LE connection (KQBLEConnection) is one; the ticket tool and the
// tests use connections that keep the bytes.

#include "Platform/Foundation/Types.h"

class MCPrintConnection {
public:
    virtual ~MCPrintConnection() = default;
    // Writes the command followed by the data, with no result handler.
    virtual void sendCommond(const Bytes& command, const Bytes& data) = 0;
};
