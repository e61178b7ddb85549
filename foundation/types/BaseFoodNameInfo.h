#pragma once
// The identifying columns of one food's BaseFoodName row, read without
// loading the food.

#include "platform/win/WinTypes.h"

#include <string>

struct CBaseFoodNameInfo
{
    long Key = -1;
    std::string Description;
    std::string SecondText;
    long UlvoCode = -1;    // the maker's code; -1: none
    SYSTEMTIME CreateDate; // all zeros: no date
    SYSTEMTIME ModifyDate;
};
