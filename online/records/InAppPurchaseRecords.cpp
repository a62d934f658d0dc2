/*
 * Emits the record tables that the header's VALDRENN_EXTERN_RECORDS line announces.
 */
#include "online/records/InAppPurchaseRecords.h"

VALDRENN_RECORD_TABLES(Valdrenn::VelkoIAPProduct)
