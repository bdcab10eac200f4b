// Numbers as text, the same whatever the process's locale: "%f" for the
// reports, shortest round-trip text for fields and options, and the readers
// of a field and of a batch file's field; and the texts messages quote.
//
// Contract: plain C++, no Qt; no function reads or changes the locale.
#pragma once

#include "number_text/batch_field.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "number_text/report_number.hpp"
