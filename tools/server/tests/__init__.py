import logging

# The servers log every refused frame; the tests read results, not the log.
logging.getLogger("heroserver").setLevel(logging.CRITICAL)
