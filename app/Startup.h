#pragma once
// The program's start-up steps on its database, run once the database is there
// and open:
// 1. the database's procedures and the search procedures go into the procedure
//    catalogue;
// 2. the application texts are read, then the label display rules, which take
//    their options' descriptions from those texts;
// 3. the person calculator gets its lookup over the label daily-value sets;
// 4. the food model gets the label model's option maker, the object factory
//    the person and diet-log kinds, and the document templates their
//    accelerator tables.
// A step that fails is reported through the application's error reporter and
// the steps after it still run. The display rules are the one step the
// program cannot go on without: labels made without them would not follow
// their regulations.

#include "platform/ado/Ado.h"

#include <string>

// Runs the steps in order; false when the label display rules could not be
// loaded (already reported), and the program must stop.
bool RunStartupSteps(_ConnectionPtr connection);

// The steps one by one, as the application's start-up runs them between its
// other loads: the registrations (steps 1, 3 and 4, no database needed), the
// application texts and the display rules. Each load reports its own failure
// and answers whether it succeeded.
void RegisterStartupServices();
bool LoadApplicationTextsStep(_ConnectionPtr connection);
bool LoadDisplayRulesStep(_ConnectionPtr connection);

// Whether a failure the start met is the server's: it stopped answering
// within the time allowed, ended the connection, or cannot be reached (no
// connection could be opened). The start cannot go on then: every table
// after it would wait out the same limit.
bool IsStartOutage(const _ConnectionPtr& connection, const std::string& failure);
// The sentence that ends a start (after "The program cannot start.  "):
// what could not be read, from which server, the time limit of the
// settings, and what to do. done: what was to be done with it.
std::string DescribeStartOutage(const std::string& what, const std::string& server, long commandSeconds,
                                const std::string& done = "read");
// The same for a table the program cannot work without that the database
// did not give (missing, damaged, refused), the server or file answering.
std::string DescribeNeededTableNotRead(const std::string& what, const std::string& database);

// The lookup the start-up installs for the person calculator: the daily
// value of a nutrient in the label daily-value set of the id (1 United States
// adults, 2 children 1 to 4 years, 3 Canada adults, 4 Canada children, 5
// infants); -1 for another id or a nutrient without a daily value there.
double LabelDailyValueOfSet(int setId, int nutrientKey);
