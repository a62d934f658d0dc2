// The type tables of a shared record are instantiated once, in
// webapi/Dto/Records.cpp; each record's header declares them extern with
// HALVANE_WEBAPI_EXTERN_RECORD so no other unit builds them again.
#pragma once

#include "platform/serializer/Describe.h"

#define HALVANE_WEBAPI_EXTERN_RECORD(T)                                                  \
    extern template const ::engine::serializer::TypeOps& ::engine::serializer::TypeOf<T>(); \
    extern template const ::engine::serializer::RecordInfo& ::engine::serializer::RecordOf<T>();

#define HALVANE_WEBAPI_RECORD_TABLES(T)                                           \
    template const ::engine::serializer::TypeOps& ::engine::serializer::TypeOf<T>(); \
    template const ::engine::serializer::RecordInfo& ::engine::serializer::RecordOf<T>();
