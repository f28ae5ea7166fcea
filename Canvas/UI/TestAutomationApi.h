#ifndef VENDARO_TEST_AUTOMATION_API_H
#define VENDARO_TEST_AUTOMATION_API_H

/* The C interface between the plug-in and a test-automation library. The library exports two functions,
 * RPCServer_Version and RPCServer_Create; the server, request and answer objects are tables of function
 * pointers, each called with the table's own context first. All texts are NUL-terminated UTF-8; a text
 * handed to a function belongs to the caller and is valid only during the call, and a text a function
 * returns stays valid until the next call on the same object. Everything is called on the plug-in's UI
 * thread; the library calls request handlers only from inside Poll. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version the plug-in requires at least. */
#define QV_TEST_AUTOMATION_MIN_VERSION 4u
/* The only address the server may listen on. */
#define QV_TEST_AUTOMATION_ADDRESS "127.0.0.1"

/* The parameters of one request, by name. */
typedef struct QvRPCRequest
{
    void* context;
    int32_t (*GetBool)(void* context, const char* name);
    float (*GetFloat)(void* context, const char* name);
    /* Never null: a missing parameter gives the empty text. */
    const char* (*GetString)(void* context, const char* name);
} QvRPCRequest;

/* The results of one request, by name; a name may be set more than once. */
typedef struct QvRPCAnswer
{
    void* context;
    void (*SetBool)(void* context, int32_t value, const char* name);
    void (*SetInt)(void* context, int32_t value, const char* name);
    void (*SetUInt)(void* context, uint32_t value, const char* name);
    void (*SetFloat)(void* context, float value, const char* name);
    void (*SetString)(void* context, const char* value, const char* name);
    void (*SetError)(void* context, const char* text);
    int32_t (*HasError)(void* context);
} QvRPCAnswer;

typedef void (*QvRPCHandler)(void* handlerContext, const QvRPCRequest* request, const QvRPCAnswer* answer);

/* The request server. The plug-in never frees it. */
typedef struct QvRPCServer
{
    void* context;
    /* Listens on address (always QV_TEST_AUTOMATION_ADDRESS) and port; 0 on success. */
    int32_t (*Start)(void* context, const char* identity, const char* address, uint32_t port);
    /* Handles pending requests by calling their handlers. */
    void (*Poll)(void* context);
    void (*RegisterRequest)(void* context, const char* name, QvRPCHandler handler, void* handlerContext);
    void (*LogMessageBox)(void* context, const char* title, const char* text, const char* buttons);
    const char* (*LogEvent)(void* context, const char* name, const char* text, int32_t value);
    const char* (*ReportWindowText)(void* context, const char* windowName, const char* windowText, const char* action);
} QvRPCServer;

typedef uint32_t (*QvRPCServerVersionFunction)(void);
typedef QvRPCServer* (*QvRPCServerCreateFunction)(void);

#define QV_TEST_AUTOMATION_VERSION_SYMBOL "RPCServer_Version"
#define QV_TEST_AUTOMATION_CREATE_SYMBOL "RPCServer_Create"

#ifdef __cplusplus
}
#endif

#endif
