#pragma once
// The names of the report sections of each document type (1 ingredient 71 to
// 79, 2 recipe 31 to 56, 3 person 2 to 21) as the section lists show them,
// and the sections no list offers: the bar-graph halves kept for old
// settings, and Costs while costs are not shown. Kept beside the stored
// section choices so that every window that lists the choices, not only the
// report printer's, names them alike.

#include <string>

// The name of a section id of a document type; a text that says what is
// missing for an unknown type or id.
std::string ReportSectionName(int documentType, int id);
// True for a section no section list offers.
bool IsExcludedReportSectionId(int id, bool costsShown);
