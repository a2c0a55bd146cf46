// Lays a report template out on a page printer, with the data sets the
// caller registered (name -> work-area number) and the named variables in
// force during the call.
//
// Order. Bands print in file order: title, the rows of a data set (with its
// column headers first and its group headers where the group field changes),
// summary. Page headers print at the top of every page, page footers at its
// bottom; a band that does not fit above the footers moves to a new page,
// where the column headers of the data set being walked print again. A
// heading goes with the first row under it: a record's column and group
// headers, and a summary band right before a data set's rows, move to the
// new page with that row when the row would not fit below them.
// {pages} is known before the first page: the layout runs twice, the first
// time drawing nothing.
//
// Data sets are walked from their first record in their controlling order;
// afterwards every work area is on the record it was on, with the same order,
// and the caller's work area is selected again. A data set whose work area
// holds no table prints no rows.
#pragma once

#include <string>
#include <vector>

#include "platform/printing/page_printer.h"
#include "platform/reports/report_template.h"

namespace reports {

struct DataSet {
  std::string name;
  int area = 0;
};

// The page set-up the template asks for, with the job's name.
printing::PageSetup page_setup(const ReportTemplate& report, const std::string& job_name);

// The name of the report's preview file: the template's `file` with its
// placeholders filled in, else the title.
std::string preview_name(const ReportTemplate& report, const std::vector<DataSet>& data_sets,
                         const std::string& title);

// Prints the report; returns the number of pages.
int render_report(const ReportTemplate& report, const std::vector<DataSet>& data_sets, printing::PagePrinter& printer);

// The number of pages the report takes on a printer of that set-up.
int count_pages(const ReportTemplate& report, const std::vector<DataSet>& data_sets);

}  // namespace reports
