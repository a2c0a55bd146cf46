/*
 * Holds the job in progress in one pointer; nested CurrentJob scopes restore the previous job.
 */
#include "invoices/laser/current_job.h"

namespace invoices::laser {
namespace {
PrintJob* g_current = nullptr;
}

PrintJob* current_job() { return g_current; }

CurrentJob::CurrentJob(PrintJob& job) : previous_(g_current) { g_current = &job; }
CurrentJob::~CurrentJob() { g_current = previous_; }

}  // namespace invoices::laser
