// The laser print in progress, for the exports that print on it (the page
// break, the clauses, the signature captions and picture). A CurrentJob
// makes its job the current one for its lifetime.
#pragma once

#include "invoices/laser/print_job.h"

namespace invoices::laser {

PrintJob* current_job();  // nullptr when no print is in progress

class CurrentJob {
 public:
  explicit CurrentJob(PrintJob& job);
  ~CurrentJob();
  CurrentJob(const CurrentJob&) = delete;
  CurrentJob& operator=(const CurrentJob&) = delete;

 private:
  PrintJob* previous_;
};

}  // namespace invoices::laser
