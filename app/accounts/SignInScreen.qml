import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// The sign-in screen, shown while nobody is signed in: three providers, e-mail with a password, a phone number
// with a code. What it shows of a running attempt comes from the state; SignInForm makes the calls.
Page {
    id: screen
    objectName: "sign_in_screen"
    background: Rectangle { color: Theme.surface }

    SignInForm {
        id: form
    }

    function submitEmail() { form.submitEmail(emailField.text, passwordField.text, nameField.text) }
    function submitPhone() { form.submitPhone(phoneField.text, codeField.text) }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(480, flick.width - 48)
            x: (flick.width - width) / 2
            y: 32
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: "Orvo"
                font.pixelSize: 44
                font.bold: true
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                Layout.fillWidth: true
                text: L.km ? "គ្រប់ក្រុង ឃុំ និងភូមិក្នុងកម្ពុជា។" : "Every city and village in Cambodia."
                font.pixelSize: Theme.titleSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "sign_in_subtitle"
                Layout.fillWidth: true
                text: form.configured
                      ? (L.km ? "ចូលដោយ Google, Facebook, WeChat ឬលេខទូរស័ព្ទ។"
                              : "Sign in with Google, Facebook, WeChat, or a phone number.")
                      : (L.km ? "ចូលដោយ Google, Facebook, WeChat ឬលេខទូរស័ព្ទ។ បើគ្មានម៉ាស៊ីនផ្ទៀងផ្ទាត់ នឹងប្រើការចូលក្នុងម៉ាស៊ីននេះ។"
                              : "Sign in with Google, Facebook, WeChat, or a phone number. Without the auth server this device uses a local mock.")
                color: Theme.textMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            // Made afresh for each attempt, so it shows at once rather than fading in from nothing.
            Loader {
                Layout.alignment: Qt.AlignHCenter
                active: KivoState.busy
                visible: active
                sourceComponent: BusyIndicator {
                    objectName: "sign_in_busy"
                    running: true
                    Accessible.name: L.km ? "កំពុងចូល" : "Signing in"
                }
            }
            Label {
                objectName: "sign_in_error"
                Layout.fillWidth: true
                visible: form.errorText !== ""
                text: form.errorText
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            OrvoButton {
                objectName: "sign_in_google"
                Layout.fillWidth: true
                Layout.topMargin: 8
                kind: "filled"
                enabled: !KivoState.busy
                text: form.configured ? (L.km ? "បន្តជាមួយ Google" : "Continue with Google")
                                      : (L.km ? "បន្តជាមួយ Google (សាកល្បង)" : "Continue with Google (mock)")
                onClicked: form.continueWith("google")
            }
            OrvoButton {
                objectName: "sign_in_facebook"
                Layout.fillWidth: true
                kind: "outlined"
                enabled: !KivoState.busy
                text: form.configured ? (L.km ? "បន្តជាមួយ Facebook" : "Continue with Facebook")
                                      : (L.km ? "បន្តជាមួយ Facebook (សាកល្បង)" : "Continue with Facebook (mock)")
                onClicked: form.continueWith("facebook")
            }
            OrvoButton {
                objectName: "sign_in_wechat"
                Layout.fillWidth: true
                kind: "outlined"
                enabled: !KivoState.busy
                text: L.km ? "បន្តជាមួយ WeChat" : "Continue with WeChat"
                onClicked: form.continueWith("wechat")
            }

            Label {
                objectName: "sign_in_email_label"
                Layout.topMargin: 12
                text: form.registering ? (L.km ? "បង្កើតគណនី" : "Create account") : (L.km ? "អ៊ីមែល" : "Email")
                font.pixelSize: Theme.titleSize
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TextField {
                id: emailField
                objectName: "sign_in_email"
                Layout.fillWidth: true
                placeholderText: "you@example.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                Accessible.name: L.km ? "អ៊ីមែល" : "Email"
                onAccepted: screen.submitEmail()
            }
            TextField {
                id: passwordField
                objectName: "sign_in_email_password"
                Layout.fillWidth: true
                placeholderText: L.km ? "ពាក្យសម្ងាត់ យ៉ាងតិច ៨ តួ" : "Password, at least 8 characters"
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                  | Qt.ImhNoAutoUppercase
                // Named by its hint for screen readers (TextInputAccessible): the toolkit drops a password
                // field's own name.
                onAccepted: screen.submitEmail()
            }
            TextField {
                id: nameField
                objectName: "sign_in_name"
                Layout.fillWidth: true
                visible: form.registering
                placeholderText: L.km ? "ឈ្មោះរបស់អ្នក" : "Your name"
                Accessible.name: placeholderText
                onAccepted: screen.submitEmail()
            }
            OrvoButton {
                objectName: "sign_in_email_submit"
                Layout.fillWidth: true
                kind: "filled"
                enabled: !KivoState.busy
                text: form.registering ? (L.km ? "បង្កើតគណនី" : "Create account")
                                       : (L.km ? "ចូលដោយអ៊ីមែល" : "Sign in with email")
                onClicked: screen.submitEmail()
            }
            OrvoButton {
                objectName: "sign_in_register_toggle"
                Layout.alignment: Qt.AlignLeft
                kind: "text"
                enabled: !KivoState.busy
                text: form.registering ? (L.km ? "មានគណនីហើយ?" : "Already have an account?")
                                       : (L.km ? "មិនទាន់មានគណនី?" : "Need an account?")
                onClicked: form.toggleRegister()
            }

            Label {
                Layout.topMargin: 4
                text: L.km ? "លេខទូរស័ព្ទ" : "Phone number"
                font.pixelSize: Theme.titleSize
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TextField {
                id: phoneField
                objectName: "sign_in_phone_number"
                Layout.fillWidth: true
                placeholderText: L.km ? "០១២ ៣៤៥ ៦៧៨" : "012 345 678"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                Accessible.name: L.km ? "លេខទូរស័ព្ទ" : "Phone number"
                onAccepted: screen.submitPhone()
            }
            Label {
                objectName: "sign_in_dev_code"
                Layout.fillWidth: true
                visible: KivoState.codeSent && form.hasDevCode
                text: (L.km ? "លេខកូដសាកល្បង" : "Development code") + " " + KivoState.devCode
                color: Theme.secondary
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            TextField {
                id: codeField
                objectName: "sign_in_phone_code"
                Layout.fillWidth: true
                visible: KivoState.codeSent
                placeholderText: L.km ? "លេខកូដ ៤ ខ្ទង់" : "4-digit code"
                inputMethodHints: Qt.ImhDigitsOnly
                Accessible.name: placeholderText
                onAccepted: screen.submitPhone()
            }
            OrvoButton {
                objectName: "sign_in_phone"
                Layout.fillWidth: true
                kind: "tonal"
                enabled: !KivoState.busy
                text: KivoState.codeSent ? (L.km ? "ផ្ទៀងផ្ទាត់" : "Verify") : (L.km ? "ផ្ញើលេខកូដ" : "Send code")
                onClicked: screen.submitPhone()
            }

            LanguageButton {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 8
            }
        }
    }
}
