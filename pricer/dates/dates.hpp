#pragma once

// The pricer's dates: a bond with a valuation date and a maturity date, its
// coupon schedule rolled backward from the maturity, adjusted by a calendar
// and a business-day convention, accrued by a day count, and its payments at
// the model's times (ACT/365F from the valuation date). QuantLib gives the
// dates, calendars, day counts and month arithmetic; nothing of it enters a
// price. Bad terms are refused with words that name the field.

#include "pricer/dates/dated_schedule.hpp"
