# The extension's UNO component: the dispatcher of the two commands that the Tools menu's items
# send, "io.github.softhyph.writer:hyphenate" and "io.github.softhyph.writer:remove", for the
# document of the frame it is made for. The work itself is in pythonpath/softhyph_writer.py.

import unohelper
from com.sun.star.frame import XDispatch, XDispatchProvider
from com.sun.star.lang import XInitialization, XServiceInfo

IMPLEMENTATION_NAME = "io.github.softhyph.writer.Dispatcher"
SERVICE_NAMES = ("com.sun.star.frame.ProtocolHandler",)
PROTOCOL = "io.github.softhyph.writer:"


class Dispatcher(unohelper.Base, XDispatchProvider, XDispatch, XInitialization, XServiceInfo):
    def __init__(self, context, *arguments):
        self.context = context
        self.frame = None

    # XInitialization: the frame whose commands this instance answers.
    def initialize(self, arguments):
        if arguments:
            self.frame = arguments[0]

    # XDispatchProvider
    def queryDispatch(self, url, target_frame_name, search_flags):
        if url.Protocol == PROTOCOL and url.Path in ("hyphenate", "remove"):
            return self
        return None

    def queryDispatches(self, requests):
        return tuple(self.queryDispatch(r.FeatureURL, r.FrameName, r.SearchFlags) for r in requests)

    # XDispatch
    def dispatch(self, url, arguments):
        if self.frame is None:
            return
        document = self.frame.getController().getModel()
        try:
            import softhyph_writer

            if url.Path == "hyphenate":
                softhyph_writer.hyphenate(document)
            elif url.Path == "remove":
                softhyph_writer.remove(document)
        except Exception as failure:  # the menu's event boundary: said to the user, not lost
            self._show(str(failure))

    def addStatusListener(self, listener, url):
        pass

    def removeStatusListener(self, listener, url):
        pass

    # XServiceInfo
    def getImplementationName(self):
        return IMPLEMENTATION_NAME

    def supportsService(self, name):
        return name in SERVICE_NAMES

    def getSupportedServiceNames(self):
        return SERVICE_NAMES

    def _show(self, message):
        from com.sun.star.awt.MessageBoxType import ERRORBOX

        window = self.frame.getContainerWindow()
        box = window.getToolkit().createMessageBox(window, ERRORBOX, 1, "softhyph", message)
        box.execute()
        box.dispose()


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(Dispatcher, IMPLEMENTATION_NAME, SERVICE_NAMES)
