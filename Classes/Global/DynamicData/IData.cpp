/*
 * Fallback for data classes without their own _Clear: logs an error, clears nothing.
 */
#include "IData.h"

#include "BWLog.h"

void IData::_Clear()
{
    BW_LOG_ERROR("You Must Override This Function : %s", "_Clear");
}
