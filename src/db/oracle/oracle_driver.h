// The Oracle driver as the rest of the program sees it: its registration in
// the driver registry. Every other header of this folder belongs to the
// driver alone.
#pragma once

#include <memory>

class TDbDriver;

// Registers the driver over the Oracle client library under the name
// "oracle" as the driver of every alias no other driver claims. The client
// library is loaded when the first connection opens.
void Db_RegisterOracleDriver();
// A driver of its own, for tests that wrap it.
std::unique_ptr<TDbDriver> Db_MakeOracleClientDriver();
