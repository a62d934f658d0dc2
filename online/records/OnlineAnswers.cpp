/*
 * Emits the record tables for both answer types announced in the header.
 */
#include "online/records/OnlineAnswers.h"

VALDRENN_RECORD_TABLES(Valdrenn::NewsData, Valdrenn::LinkAccountResult)
